-- Rows every new event starts with, whatever its kind. The rows of the Event
-- table, the categories and the classes come from seed-<kind>.sql.

-- Class statuses in stored order; the first is the default, "Final" marks
-- results as final on the live pages.
INSERT INTO ClassStatuses (ClassStatusText, ClassStatusDefault, ClassStatusOrder, ClassStatusBold, ClassStatusColorRed, ClassStatusColorGreen, ClassStatusColorBlue) VALUES ('Unofficial', 1, 1, 0, 0, 0, 0);
INSERT INTO ClassStatuses (ClassStatusText, ClassStatusDefault, ClassStatusOrder, ClassStatusBold, ClassStatusColorRed, ClassStatusColorGreen, ClassStatusColorBlue) VALUES ('Provisional', 0, 2, 1, 255, 128, 0);
INSERT INTO ClassStatuses (ClassStatusText, ClassStatusDefault, ClassStatusOrder, ClassStatusBold, ClassStatusColorRed, ClassStatusColorGreen, ClassStatusColorBlue) VALUES ('Final', 0, 3, 1, 0, 128, 0);

-- Shootout competition types: 1 Super Shootout, 2 last-chance qualifier,
-- 3 Ladies. The event configuration only updates these rows.
INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer) VALUES (1, 'ZDX', 8);
INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer) VALUES (2, 'NUMBER', 16);
INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer) VALUES (3, 'DIFF', 4);

-- One row per test (a Finish<n> table each); the names are typed per event.
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (1, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (2, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (3, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (4, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (5, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (6, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (7, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (8, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (9, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (10, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (11, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (12, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (13, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (14, '');
INSERT INTO CourseNames (Course_Number, Course_Name) VALUES (15, '');

-- Maker lists: code 0 is the "none" entry the entrant form shows first.
INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Car (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
