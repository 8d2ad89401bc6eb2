-- Version 1 to 2: the catalog records its schema version, in a table of exactly one row.
CREATE TABLE SchemaVersion (
    Version INTEGER NOT NULL
);
INSERT INTO SchemaVersion (Version) VALUES (2);
