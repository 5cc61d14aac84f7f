-- Base kind Ozm. Match series: index classes for the shootouts (ladies classes end in L,
-- junior classes begin with J).

-- The event row.
INSERT INTO Event (Event_Name, Event_Date, Event_Type, Event_TypeName, Event_Style, Event_Score_Method, Event_NumCourses, Event_NumRunsPerCourse, Event_NumRunDays, Event_ConePenality, Event_GatePenality, Event_ShowDNFTimes, Event_ShowMissedGates, Event_CurHeat, Event_Course1, Event_Course2, Event_Course3, Event_AllRunsSameCoursePerDay) VALUES ('', '', 5, 'Brenmark', 0, 0, 2, 3, 1, 2, 10, 0, 0, 1, 'Course 1', 'Course 2', 'Course 3', 0);

-- The class template: categories (number = position; "Other" holds the
-- unclassed entrants) and classes in list order.
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (0, 'Street', 0);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (1, 'Modified', 1);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (2, 'Ladies', 2);
INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (3, 'Other', 3);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (0, 'ST', 'Street', 0, 'Street', 0, 0.820);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (1, 'SM', 'Street Modified', 0, 'Street', 0, 0.850);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (2, 'MD', 'Modified', 1, 'Modified', 0, 0.880);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (3, 'STL', 'Street Ladies', 2, 'Ladies', 0, 0.820);
INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, Class_CategoryName, Class_Scoring, Class_Index) VALUES (4, 'JR', 'Junior', 3, 'Other', 0, 1.000);

-- The shootout index reports read their round and heat from every Data row.
INSERT INTO Data (Data01_Name, Data01_Value, Data02_Name, Data02_Value) VALUES ('KnockOut Round #', '0', 'Heat #', '0');
