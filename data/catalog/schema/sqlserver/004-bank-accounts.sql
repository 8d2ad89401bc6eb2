-- Version 3 to 4: each employee's bank account, for the bank's list of salary transfers.
CREATE TABLE 员工银行账户表 (
    员工ID nvarchar(10) NOT NULL PRIMARY KEY,
    开户银行 nvarchar(50),
    银行账号 nvarchar(40)
);
UPDATE SchemaVersion SET Version = 4;
