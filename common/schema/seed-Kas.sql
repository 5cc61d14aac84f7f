-- Base kind Kas. Two-lane events: course 1 is the left lane, course 2 the right lane.

-- The event row.
INSERT INTO Event (Event_Name, Event_Date, Event_Type, Event_TypeName, Event_Style, Event_Score_Method, Event_NumCourses, Event_NumRunsPerCourse, Event_NumRunDays, Event_ConePenality, Event_GatePenality, Event_ShowDNFTimes, Event_ShowMissedGates, Event_CurHeat, Event_Course1, Event_Course2, Event_Course3, Event_AllRunsSameCoursePerDay) VALUES ('', '', 1, 'Kastrel', 0, 0, 2, 3, 1, 2, 10, 0, 0, 1, 'Course 1', 'Course 2', 'Course 3', 0);

-- The class template: categories (number = position; "Other" holds the
-- unclassed entrants) and classes in list order.
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Pro', 0);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Sportsman', 1);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (2, 'Street', 2);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (3, 'Other', 3);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (0, 'PRO', 'Pro', 0, 'Pro', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (1, 'SPT', 'Sportsman', 1, 'Sportsman', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (2, 'STR', 'Street', 2, 'Street', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (3, 'STRL', 'Street Ladies', 2, 'Street', 0, 1.000);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (4, 'JR', 'Junior', 3, 'Other', 0, 1.000);
