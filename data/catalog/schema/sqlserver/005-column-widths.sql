-- Version 4 to 5: a text column the windows put no limit on takes any length, so that what the
-- operator typed is stored instead of refused in the server's words. The widths that remain are
-- those the windows keep to and the pair the roll-ups look records up by. The employee's dates
-- become dates, which reach back to the year 1 where datetime stops at 1753; each value keeps its
-- day.
-- ALTER COLUMN restates what it keeps: the collation of the user names; every column here takes NULL.
ALTER TABLE tblUser ALTER COLUMN UserName nvarchar(max) COLLATE Chinese_PRC_CI_AS NULL;

ALTER TABLE 部门表 ALTER COLUMN 部门编号 nvarchar(max) NULL;
ALTER TABLE 部门表 ALTER COLUMN 部门名称 nvarchar(max) NULL;
ALTER TABLE 部门表 ALTER COLUMN 部门主管 nvarchar(max) NULL;

ALTER TABLE 员工基本信息表 ALTER COLUMN 性别 nvarchar(max) NULL;
ALTER TABLE 员工基本信息表 ALTER COLUMN 出生日期 date NULL;
ALTER TABLE 员工基本信息表 ALTER COLUMN 所属部门ID nvarchar(max) NULL;
ALTER TABLE 员工基本信息表 ALTER COLUMN 进入部门日期 date NULL;
ALTER TABLE 员工基本信息表 ALTER COLUMN 电话 nvarchar(max) NULL;

ALTER TABLE 工资表 ALTER COLUMN 员工姓名 nvarchar(max) NULL;

ALTER TABLE 员工考勤表 ALTER COLUMN 员工姓名 nvarchar(max) NULL;
ALTER TABLE 员工考勤表 ALTER COLUMN 考勤项目 nvarchar(max) NULL;
ALTER TABLE 员工考勤表 ALTER COLUMN 备注 nvarchar(max) NULL;

ALTER TABLE 员工奖励表 ALTER COLUMN 员工姓名 nvarchar(max) NULL;
ALTER TABLE 员工奖励表 ALTER COLUMN 奖励项目 nvarchar(max) NULL;
ALTER TABLE 员工奖励表 ALTER COLUMN 备注 nvarchar(max) NULL;

-- The view's own record of its columns' types follows the tables again.
EXEC sp_refreshview N'VIEW1';

UPDATE SchemaVersion SET Version = 5;
