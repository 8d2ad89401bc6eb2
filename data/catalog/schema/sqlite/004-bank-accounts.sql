-- Version 3 to 4: each employee's bank account, for the bank's list of salary transfers.
CREATE TABLE 员工银行账户表 (
    员工ID TEXT PRIMARY KEY NOT NULL,
    开户银行 TEXT,
    银行账号 TEXT
);
UPDATE SchemaVersion SET Version = 4;
