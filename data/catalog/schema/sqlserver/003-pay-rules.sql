-- Version 2 to 3: payroll rules by month, with their tax tables, and the employees' own
-- contribution bases and special additional deductions.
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

UPDATE SchemaVersion SET Version = 3;
