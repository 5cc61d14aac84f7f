INSERT INTO Event (Event_Name, Event_Type, Event_Score_Method) VALUES ('', 0, 0);
