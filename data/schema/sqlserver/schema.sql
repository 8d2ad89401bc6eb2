-- The catalog db_rlgl on SQL Server. Column order is what the grids and the export show.
-- Each statement ends with ";" at the end of a line; the setup tool runs them one by one, which
-- also gives every CREATE VIEW a batch of its own.
-- A text column the windows put no limit on is nvarchar(max); the program's own table of columns
-- gives the widths that remain, for every engine alike. The employee's dates are dates, which reach
-- back to the year 1 where datetime stops at 1753.

-- User names compare without regard to case, whatever the server's default collation.
CREATE TABLE tblUser (
    UserName nvarchar(max) COLLATE Chinese_PRC_CI_AS,
    Password nvarchar(255),
    UserID int,
    UserLevel int,
    ID int IDENTITY(1,1) PRIMARY KEY
);

-- The department window reads and writes columns 0 to 2 by position.
CREATE TABLE 部门表 (
    部门编号 nvarchar(max),
    部门名称 nvarchar(max),
    部门主管 nvarchar(max),
    ID int IDENTITY(1,1) PRIMARY KEY
);

-- The employee list takes the id from column 0.
CREATE TABLE 员工基本信息表 (
    员工ID nvarchar(10) NOT NULL PRIMARY KEY,
    姓名 nvarchar(50),
    性别 nvarchar(max),
    出生日期 date,
    籍贯 nvarchar(50),
    身份证号 nvarchar(20),
    政治面貌 nvarchar(50),
    所属部门ID nvarchar(max),
    进入部门日期 date,
    学历 nvarchar(50),
    电话 nvarchar(max),
    地址 nvarchar(100)
);

CREATE TABLE 工资表 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    员工编号 nvarchar(10),
    员工姓名 nvarchar(max),
    所属工资月份 nvarchar(50),
    基本工资 money,
    职务津贴 money,
    工龄工资 money,
    奖励总额 money,
    惩罚总额 money,
    应发工资 money,
    代缴税款 money,
    医疗保险 money,
    养老保险 money,
    住房公积金 money,
    失业保险 money,
    应扣工资 money,
    实发工资 money
);

CREATE TABLE 员工考勤表 (
    员工编号 nvarchar(10),
    员工姓名 nvarchar(max),
    所属工资月份 nvarchar(50),
    日期 datetime,
    考勤项目 nvarchar(max),
    惩罚金额 money,
    备注 nvarchar(max),
    ID int IDENTITY(1,1) PRIMARY KEY
);

CREATE TABLE 员工奖励表 (
    员工编号 nvarchar(10),
    员工姓名 nvarchar(max),
    所属工资月份 nvarchar(50),
    日期 datetime,
    奖励项目 nvarchar(max),
    奖励金额 money,
    备注 nvarchar(max),
    ID int IDENTITY(1,1) PRIMARY KEY
);

-- Each employee's bank account, for the bank's list of salary transfers: one per employee id.
CREATE TABLE 员工银行账户表 (
    员工ID nvarchar(10) NOT NULL PRIMARY KEY,
    开户银行 nvarchar(50),
    银行账号 nvarchar(40)
);

-- The roll-ups look salary records and their detail records up by this pair.
CREATE INDEX ix_salary_month_employee ON 工资表 (所属工资月份, 员工编号);
CREATE INDEX ix_attendance_month_employee ON 员工考勤表 (所属工资月份, 员工编号);
CREATE INDEX ix_reward_month_employee ON 员工奖励表 (所属工资月份, 员工编号);

CREATE VIEW vCf AS
SELECT 所属工资月份, 员工编号 FROM 员工考勤表 GROUP BY 所属工资月份, 员工编号;

CREATE VIEW vJl AS
SELECT 所属工资月份, 员工编号 FROM 员工奖励表 GROUP BY 所属工资月份, 员工编号;

-- One row per salary record: a left join, so a record whose employee was deleted still shows.
CREATE VIEW VIEW1 AS
SELECT g.员工编号, g.员工姓名, e.所属部门ID AS 所属部门,
       g.ID, g.所属工资月份, g.基本工资, g.职务津贴, g.工龄工资, g.奖励总额, g.惩罚总额,
       g.应发工资, g.代缴税款, g.医疗保险, g.养老保险, g.住房公积金, g.失业保险, g.应扣工资, g.实发工资
FROM 工资表 g LEFT JOIN 员工基本信息表 e ON g.员工编号 = e.员工ID;

-- The payroll rules, each set in force from its month (yyyy-MM) until the next one; a month before
-- every set is calculated by the old table, as the program always did.
CREATE TABLE 工资规则 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    生效月份 nvarchar(50) NOT NULL UNIQUE,
    计税方法 nvarchar(50) NOT NULL,
    减除费用 money NOT NULL,
    医疗保险比例 money NOT NULL,
    养老保险比例 money NOT NULL,
    住房公积金比例 money NOT NULL,
    失业保险比例 money NOT NULL,
    缴费基数下限 money,
    缴费基数上限 money,
    缴费取整 nvarchar(50) NOT NULL,
    个税取整 nvarchar(50) NOT NULL,
    实发取整 nvarchar(50) NOT NULL
);

-- The tax table of each rule set, row by row in 级数 order; an empty 上限 is the open top row.
CREATE TABLE 税率表 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    规则ID int NOT NULL,
    级数 int NOT NULL,
    上限 money,
    税率 money NOT NULL,
    速算扣除数 money NOT NULL
);
CREATE INDEX ix_tax_rows_rule ON 税率表 (规则ID, 级数);

-- An employee's own contribution base, in force from its month; without one the basic pay is the base.
CREATE TABLE 员工缴费基数 (
    员工编号 nvarchar(50),
    生效月份 nvarchar(50),
    缴费基数 money,
    ID int IDENTITY(1,1) PRIMARY KEY
);
CREATE INDEX ix_base_employee ON 员工缴费基数 (员工编号, 生效月份);

-- The special additional deductions of cumulative withholding: a monthly amount of one item from
-- its first to its last month (an empty last month: still running).
CREATE TABLE 专项附加扣除 (
    员工编号 nvarchar(50),
    扣除项目 nvarchar(50),
    月扣除额 money,
    起始月份 nvarchar(50),
    终止月份 nvarchar(50),
    ID int IDENTITY(1,1) PRIMARY KEY
);
CREATE INDEX ix_deduction_employee ON 专项附加扣除 (员工编号);

-- Cumulative withholding reads an employee's records of a year in month order.
CREATE INDEX ix_salary_employee_month ON 工资表 (员工编号, 所属工资月份);

-- The schema version this script creates, in a table of exactly one row. An older catalog is
-- brought here by the numbered migrations beside this script; this number goes up with each.
CREATE TABLE SchemaVersion (
    Version int NOT NULL
);
INSERT INTO SchemaVersion (Version) VALUES (5);
