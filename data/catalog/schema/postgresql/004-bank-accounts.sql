-- Version 3 to 4: each employee's bank account, for the bank's list of salary transfers.
CREATE TABLE 员工银行账户表 (
    员工ID varchar(10) PRIMARY KEY,
    开户银行 varchar(50),
    银行账号 varchar(40)
);
UPDATE SchemaVersion SET Version = 4;
