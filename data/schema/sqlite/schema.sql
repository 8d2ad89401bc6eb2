-- The catalog db_rlgl on SQLite. Column order is what the grids and the export show.
-- Each statement ends with ";" at the end of a line; the setup tool runs them one by one.

-- NOCASE makes user names compare as SQL Server's default collation does.
CREATE TABLE tblUser (
    UserName TEXT COLLATE NOCASE,
    Password TEXT,
    UserID INTEGER,
    UserLevel INTEGER,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- The department window reads and writes columns 0 to 2 by position.
CREATE TABLE 部门表 (
    部门编号 TEXT,
    部门名称 TEXT,
    部门主管 TEXT,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- The employee list takes the id from column 0.
CREATE TABLE 员工基本信息表 (
    员工ID TEXT PRIMARY KEY NOT NULL,
    姓名 TEXT,
    性别 TEXT,
    出生日期 DATE,
    籍贯 TEXT,
    身份证号 TEXT,
    政治面貌 TEXT,
    所属部门ID TEXT,
    进入部门日期 DATE,
    学历 TEXT,
    电话 TEXT,
    地址 TEXT
);

CREATE TABLE 工资表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    员工编号 TEXT,
    员工姓名 TEXT,
    所属工资月份 TEXT,
    基本工资 NUMERIC(19,4),
    职务津贴 NUMERIC(19,4),
    工龄工资 NUMERIC(19,4),
    奖励总额 NUMERIC(19,4),
    惩罚总额 NUMERIC(19,4),
    应发工资 NUMERIC(19,4),
    代缴税款 NUMERIC(19,4),
    医疗保险 NUMERIC(19,4),
    养老保险 NUMERIC(19,4),
    住房公积金 NUMERIC(19,4),
    失业保险 NUMERIC(19,4),
    应扣工资 NUMERIC(19,4),
    实发工资 NUMERIC(19,4)
);

CREATE TABLE 员工考勤表 (
    员工编号 TEXT,
    员工姓名 TEXT,
    所属工资月份 TEXT,
    日期 DATE,
    考勤项目 TEXT,
    惩罚金额 NUMERIC(19,4),
    备注 TEXT,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE 员工奖励表 (
    员工编号 TEXT,
    员工姓名 TEXT,
    所属工资月份 TEXT,
    日期 DATE,
    奖励项目 TEXT,
    奖励金额 NUMERIC(19,4),
    备注 TEXT,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Each employee's bank account, for the bank's list of salary transfers: one per employee id.
CREATE TABLE 员工银行账户表 (
    员工ID TEXT PRIMARY KEY NOT NULL,
    开户银行 TEXT,
    银行账号 TEXT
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
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    生效月份 TEXT NOT NULL UNIQUE,
    计税方法 TEXT NOT NULL,
    减除费用 NUMERIC(19,4) NOT NULL,
    医疗保险比例 NUMERIC(19,4) NOT NULL,
    养老保险比例 NUMERIC(19,4) NOT NULL,
    住房公积金比例 NUMERIC(19,4) NOT NULL,
    失业保险比例 NUMERIC(19,4) NOT NULL,
    缴费基数下限 NUMERIC(19,4),
    缴费基数上限 NUMERIC(19,4),
    缴费取整 TEXT NOT NULL,
    个税取整 TEXT NOT NULL,
    实发取整 TEXT NOT NULL
);

-- The tax table of each rule set, row by row in 级数 order; an empty 上限 is the open top row.
CREATE TABLE 税率表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    规则ID INTEGER NOT NULL,
    级数 INTEGER NOT NULL,
    上限 NUMERIC(19,4),
    税率 NUMERIC(19,4) NOT NULL,
    速算扣除数 NUMERIC(19,4) NOT NULL
);
CREATE INDEX ix_tax_rows_rule ON 税率表 (规则ID, 级数);

-- An employee's own contribution base, in force from its month; without one the basic pay is the base.
CREATE TABLE 员工缴费基数 (
    员工编号 TEXT,
    生效月份 TEXT,
    缴费基数 NUMERIC(19,4),
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX ix_base_employee ON 员工缴费基数 (员工编号, 生效月份);

-- The special additional deductions of cumulative withholding: a monthly amount of one item from
-- its first to its last month (an empty last month: still running).
CREATE TABLE 专项附加扣除 (
    员工编号 TEXT,
    扣除项目 TEXT,
    月扣除额 NUMERIC(19,4),
    起始月份 TEXT,
    终止月份 TEXT,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX ix_deduction_employee ON 专项附加扣除 (员工编号);

-- Cumulative withholding reads an employee's records of a year in month order.
CREATE INDEX ix_salary_employee_month ON 工资表 (员工编号, 所属工资月份);

-- The schema version this script creates, in a table of exactly one row. An older catalog is
-- brought here by the numbered migrations beside this script; this number goes up with each.
CREATE TABLE SchemaVersion (
    Version INTEGER NOT NULL
);
INSERT INTO SchemaVersion (Version) VALUES (5);
