-- Base kind Event. The standard template (autocross): one course, three runs, one day.

-- The event row.
INSERT INTO Event (Event_Name, Event_Date, Event_Type, Event_TypeName, Event_Style, Event_Score_Method, Event_NumCourses, Event_NumRunsPerCourse, Event_NumRunDays, Event_ConePenality, Event_GatePenality, Event_ShowDNFTimes, Event_ShowMissedGates, Event_CurHeat, Event_Course1, Event_Course2, Event_Course3, Event_AllRunsSameCoursePerDay) VALUES ('', '', 0, 'Autocross', 0, 0, 1, 3, 1, 2, 10, 0, 0, 1, 'Course 1', 'Course 2', 'Course 3', 0);

-- The class template: categories (number = position; "Other" holds the
-- unclassed entrants) and classes in list order.
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Street', 0);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Prepared', 1);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (2, 'Modified', 2);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (3, 'Index', 3);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (4, 'Ladies', 4);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (5, 'Other', 5);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (0, 'S1', 'Street 1', 0, 'Street', 0, 0.820);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (1, 'S2', 'Street 2', 0, 'Street', 0, 0.830);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (2, 'P1', 'Prepared 1', 1, 'Prepared', 0, 0.850);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (3, 'M1', 'Modified 1', 2, 'Modified', 0, 0.880);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (4, 'PAX', 'Index', 3, 'Index', 1, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (5, 'S1L', 'Street 1 Ladies', 4, 'Ladies', 0, 0.820);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (6, 'N', 'Novice', 5, 'Other', 0, 1.000);
