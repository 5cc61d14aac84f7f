-- Base kind Rally. RallyCross: one course.

-- The event row.
INSERT INTO Event (Event_Name, Event_Date, Event_Type, Event_TypeName, Event_Style, Event_Score_Method, Event_NumCourses, Event_NumRunsPerCourse, Event_NumRunDays, Event_ConePenality, Event_GatePenality, Event_ShowDNFTimes, Event_ShowMissedGates, Event_CurHeat, Event_Course1, Event_Course2, Event_Course3, Event_AllRunsSameCoursePerDay) VALUES ('', '', 2, 'RallyCross', 0, 0, 1, 3, 1, 2, 10, 0, 0, 1, 'Course 1', 'Course 2', 'Course 3', 0);

-- The class template: categories (number = position; "Other" holds the
-- unclassed entrants) and classes in list order.
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Stock', 0);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Prepared', 1);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (2, 'Modified', 2);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (3, 'Other', 3);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (0, 'SF', 'Stock Front', 0, 'Stock', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (1, 'SR', 'Stock Rear', 0, 'Stock', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (2, 'SA', 'Stock All', 0, 'Stock', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (3, 'PA', 'Prepared All', 1, 'Prepared', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (4, 'MA', 'Modified All', 2, 'Modified', 0, 1.000);
