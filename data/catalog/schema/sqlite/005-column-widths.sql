-- Version 4 to 5: the other engines' text columns that the windows put no limit on take any length
-- now. SQLite's TEXT always did, and its columns stay as they are.
UPDATE SchemaVersion SET Version = 5;
