-- Base kind Tour. Tour events: two courses over two days, the course times added together.

-- The event row.
INSERT INTO Event (Event_Name, Event_Date, Event_Type, Event_TypeName, Event_Style, Event_Score_Method, Event_NumCourses, Event_NumRunsPerCourse, Event_NumRunDays, Event_ConePenality, Event_GatePenality, Event_ShowDNFTimes, Event_ShowMissedGates, Event_CurHeat, Event_Course1, Event_Course2, Event_Course3, Event_AllRunsSameCoursePerDay) VALUES ('', '', 0, 'Autocross', 1, 0, 2, 3, 2, 2, 10, 0, 0, 1, 'Course 1', 'Course 2', 'Course 3', 0);

-- The class template: categories (number = position; "Other" holds the
-- unclassed entrants) and classes in list order.
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Street', 0);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Prepared', 1);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (2, 'Modified', 2);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (3, 'Other', 3);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (0, 'T1', 'Tour Street', 0, 'Street', 0, 0.820);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (1, 'T1L', 'Tour Street Ladies', 0, 'Street', 0, 0.820);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (2, 'T2', 'Tour Prepared', 1, 'Prepared', 0, 0.850);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (3, 'T3', 'Tour Modified', 2, 'Modified', 0, 0.880);
