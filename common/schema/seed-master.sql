-- Rows of a new master database: the maker lists, each with its "none"
-- entry as code 0. People and cars arrive by carry-over from events.
INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Car (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Shock (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Oil (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Muffler (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Spark (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
INSERT INTO Mfg_Wheel (Mfg_Code, Mfg_Desc) VALUES (0, 'None');
