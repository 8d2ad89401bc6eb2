-- Version 2 to 3: payroll rules by month, with their tax tables, and the employees' own
-- contribution bases and special additional deductions.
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

UPDATE SchemaVersion SET Version = 3;
