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

-- A month's closing: while a month has a row here without a reopening, no salary, attendance or
-- reward record of it can be added, changed or deleted. Reopening fills in who, when and why, and a
-- later closing of the same month adds a row of its own, so this table is the month's story.
CREATE TABLE 月份结账 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    所属工资月份 nvarchar(50) NOT NULL,
    结账时间 nvarchar(19) NOT NULL DEFAULT CONVERT(nvarchar(19), SYSDATETIME(), 120),
    结账人 nvarchar(max),
    重开时间 nvarchar(19),
    重开人 nvarchar(max),
    重开原因 nvarchar(max)
);
CREATE INDEX ix_closing_month ON 月份结账 (所属工资月份);

-- Every insert, update and delete of the rows below, written by their triggers in the change's own
-- transaction: the program user (the session's karvelin_user, or the server login in brackets for a
-- statement from outside the program), the table, the row's key, and the old and new values of the
-- changed columns as "column=value; ...". A password is never written, only "password changed".
CREATE TABLE 修改记录 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    时间 nvarchar(19) NOT NULL DEFAULT CONVERT(nvarchar(19), SYSDATETIME(), 120),
    用户 nvarchar(max),
    表名 nvarchar(50) NOT NULL,
    操作 nvarchar(10) NOT NULL,
    行键 nvarchar(max),
    所属工资月份 nvarchar(50),
    员工编号 nvarchar(50),
    旧值 nvarchar(max),
    新值 nvarchar(max)
);
CREATE INDEX ix_history_month ON 修改记录 (所属工资月份);
CREATE INDEX ix_history_employee ON 修改记录 (员工编号);

-- Who the program says is working on this session: set by the program on each connection after the
-- login.
CREATE FUNCTION dbo.karvelin_program_user() RETURNS nvarchar(max) AS
BEGIN
    RETURN COALESCE(CAST(SESSION_CONTEXT(N'karvelin_user') AS nvarchar(max)), N'(' + SUSER_SNAME() + N')');
END;

-- On SQL Server an update pairs its old and new rows by their key: a changed 员工ID shows as a
-- delete and an insert.
CREATE TRIGGER history_user ON tblUser AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'tblUser',
           CASE WHEN d.ID IS NULL THEN N'添加' WHEN i.ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.ID, d.ID)), NULL, NULL,
           NULLIF(STUFF(CONCAT(CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.UserName IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.UserName COLLATE Chinese_PRC_BIN2 INTERSECT SELECT i.UserName COLLATE Chinese_PRC_BIN2)) THEN N'; UserName=' + COALESCE(CONVERT(nvarchar(max), d.UserName), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.UserID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.UserID INTERSECT SELECT i.UserID)) THEN N'; UserID=' + COALESCE(CONVERT(nvarchar(max), d.UserID), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.UserLevel IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.UserLevel INTERSECT SELECT i.UserLevel)) THEN N'; UserLevel=' + COALESCE(CONVERT(nvarchar(max), d.UserLevel), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.ID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.ID INTERSECT SELECT i.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), d.ID), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.UserName IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.UserName COLLATE Chinese_PRC_BIN2 INTERSECT SELECT d.UserName COLLATE Chinese_PRC_BIN2)) THEN N'; UserName=' + COALESCE(CONVERT(nvarchar(max), i.UserName), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.Password IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.Password INTERSECT SELECT d.Password)) THEN N'; password changed' END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.UserID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.UserID INTERSECT SELECT d.UserID)) THEN N'; UserID=' + COALESCE(CONVERT(nvarchar(max), i.UserID), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.UserLevel IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.UserLevel INTERSECT SELECT d.UserLevel)) THEN N'; UserLevel=' + COALESCE(CONVERT(nvarchar(max), i.UserLevel), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.ID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), i.ID), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.ID = d.ID
    WHERE i.ID IS NULL OR d.ID IS NULL OR NOT EXISTS (SELECT i.UserName COLLATE Chinese_PRC_BIN2 INTERSECT SELECT d.UserName COLLATE Chinese_PRC_BIN2)
       OR NOT EXISTS (SELECT i.Password INTERSECT SELECT d.Password)
       OR NOT EXISTS (SELECT i.UserID INTERSECT SELECT d.UserID)
       OR NOT EXISTS (SELECT i.UserLevel INTERSECT SELECT d.UserLevel)
       OR NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID);
END;

CREATE TRIGGER history_department ON 部门表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'部门表',
           CASE WHEN d.ID IS NULL THEN N'添加' WHEN i.ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.ID, d.ID)), NULL, NULL,
           NULLIF(STUFF(CONCAT(CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.部门编号 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.部门编号 INTERSECT SELECT i.部门编号)) THEN N'; 部门编号=' + COALESCE(CONVERT(nvarchar(max), d.部门编号), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.部门名称 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.部门名称 INTERSECT SELECT i.部门名称)) THEN N'; 部门名称=' + COALESCE(CONVERT(nvarchar(max), d.部门名称), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.部门主管 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.部门主管 INTERSECT SELECT i.部门主管)) THEN N'; 部门主管=' + COALESCE(CONVERT(nvarchar(max), d.部门主管), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.ID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.ID INTERSECT SELECT i.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), d.ID), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.部门编号 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.部门编号 INTERSECT SELECT d.部门编号)) THEN N'; 部门编号=' + COALESCE(CONVERT(nvarchar(max), i.部门编号), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.部门名称 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.部门名称 INTERSECT SELECT d.部门名称)) THEN N'; 部门名称=' + COALESCE(CONVERT(nvarchar(max), i.部门名称), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.部门主管 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.部门主管 INTERSECT SELECT d.部门主管)) THEN N'; 部门主管=' + COALESCE(CONVERT(nvarchar(max), i.部门主管), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.ID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), i.ID), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.ID = d.ID
    WHERE i.ID IS NULL OR d.ID IS NULL OR NOT EXISTS (SELECT i.部门编号 INTERSECT SELECT d.部门编号)
       OR NOT EXISTS (SELECT i.部门名称 INTERSECT SELECT d.部门名称)
       OR NOT EXISTS (SELECT i.部门主管 INTERSECT SELECT d.部门主管)
       OR NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID);
END;

CREATE TRIGGER history_employee ON 员工基本信息表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'员工基本信息表',
           CASE WHEN d.员工ID IS NULL THEN N'添加' WHEN i.员工ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.员工ID, d.员工ID)), NULL, COALESCE(i.员工ID, d.员工ID),
           NULLIF(STUFF(CONCAT(CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.员工ID IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.员工ID INTERSECT SELECT i.员工ID)) THEN N'; 员工ID=' + COALESCE(CONVERT(nvarchar(max), d.员工ID), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.姓名 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.姓名 INTERSECT SELECT i.姓名)) THEN N'; 姓名=' + COALESCE(CONVERT(nvarchar(max), d.姓名), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.性别 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.性别 INTERSECT SELECT i.性别)) THEN N'; 性别=' + COALESCE(CONVERT(nvarchar(max), d.性别), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.出生日期 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.出生日期 INTERSECT SELECT i.出生日期)) THEN N'; 出生日期=' + COALESCE(CONVERT(nvarchar(10), d.出生日期, 23), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.籍贯 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.籍贯 INTERSECT SELECT i.籍贯)) THEN N'; 籍贯=' + COALESCE(CONVERT(nvarchar(max), d.籍贯), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.身份证号 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.身份证号 INTERSECT SELECT i.身份证号)) THEN N'; 身份证号=' + COALESCE(CONVERT(nvarchar(max), d.身份证号), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.政治面貌 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.政治面貌 INTERSECT SELECT i.政治面貌)) THEN N'; 政治面貌=' + COALESCE(CONVERT(nvarchar(max), d.政治面貌), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.所属部门ID IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.所属部门ID INTERSECT SELECT i.所属部门ID)) THEN N'; 所属部门ID=' + COALESCE(CONVERT(nvarchar(max), d.所属部门ID), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.进入部门日期 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.进入部门日期 INTERSECT SELECT i.进入部门日期)) THEN N'; 进入部门日期=' + COALESCE(CONVERT(nvarchar(10), d.进入部门日期, 23), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.学历 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.学历 INTERSECT SELECT i.学历)) THEN N'; 学历=' + COALESCE(CONVERT(nvarchar(max), d.学历), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.电话 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.电话 INTERSECT SELECT i.电话)) THEN N'; 电话=' + COALESCE(CONVERT(nvarchar(max), d.电话), N'NULL') END,
               CASE WHEN d.员工ID IS NOT NULL AND (i.员工ID IS NULL AND d.地址 IS NOT NULL OR i.员工ID IS NOT NULL AND NOT EXISTS (SELECT d.地址 INTERSECT SELECT i.地址)) THEN N'; 地址=' + COALESCE(CONVERT(nvarchar(max), d.地址), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.员工ID IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.员工ID INTERSECT SELECT d.员工ID)) THEN N'; 员工ID=' + COALESCE(CONVERT(nvarchar(max), i.员工ID), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.姓名 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.姓名 INTERSECT SELECT d.姓名)) THEN N'; 姓名=' + COALESCE(CONVERT(nvarchar(max), i.姓名), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.性别 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.性别 INTERSECT SELECT d.性别)) THEN N'; 性别=' + COALESCE(CONVERT(nvarchar(max), i.性别), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.出生日期 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.出生日期 INTERSECT SELECT d.出生日期)) THEN N'; 出生日期=' + COALESCE(CONVERT(nvarchar(10), i.出生日期, 23), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.籍贯 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.籍贯 INTERSECT SELECT d.籍贯)) THEN N'; 籍贯=' + COALESCE(CONVERT(nvarchar(max), i.籍贯), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.身份证号 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.身份证号 INTERSECT SELECT d.身份证号)) THEN N'; 身份证号=' + COALESCE(CONVERT(nvarchar(max), i.身份证号), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.政治面貌 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.政治面貌 INTERSECT SELECT d.政治面貌)) THEN N'; 政治面貌=' + COALESCE(CONVERT(nvarchar(max), i.政治面貌), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.所属部门ID IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.所属部门ID INTERSECT SELECT d.所属部门ID)) THEN N'; 所属部门ID=' + COALESCE(CONVERT(nvarchar(max), i.所属部门ID), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.进入部门日期 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.进入部门日期 INTERSECT SELECT d.进入部门日期)) THEN N'; 进入部门日期=' + COALESCE(CONVERT(nvarchar(10), i.进入部门日期, 23), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.学历 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.学历 INTERSECT SELECT d.学历)) THEN N'; 学历=' + COALESCE(CONVERT(nvarchar(max), i.学历), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.电话 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.电话 INTERSECT SELECT d.电话)) THEN N'; 电话=' + COALESCE(CONVERT(nvarchar(max), i.电话), N'NULL') END,
               CASE WHEN i.员工ID IS NOT NULL AND (d.员工ID IS NULL AND i.地址 IS NOT NULL OR d.员工ID IS NOT NULL AND NOT EXISTS (SELECT i.地址 INTERSECT SELECT d.地址)) THEN N'; 地址=' + COALESCE(CONVERT(nvarchar(max), i.地址), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.员工ID = d.员工ID
    WHERE i.员工ID IS NULL OR d.员工ID IS NULL OR NOT EXISTS (SELECT i.员工ID INTERSECT SELECT d.员工ID)
       OR NOT EXISTS (SELECT i.姓名 INTERSECT SELECT d.姓名)
       OR NOT EXISTS (SELECT i.性别 INTERSECT SELECT d.性别)
       OR NOT EXISTS (SELECT i.出生日期 INTERSECT SELECT d.出生日期)
       OR NOT EXISTS (SELECT i.籍贯 INTERSECT SELECT d.籍贯)
       OR NOT EXISTS (SELECT i.身份证号 INTERSECT SELECT d.身份证号)
       OR NOT EXISTS (SELECT i.政治面貌 INTERSECT SELECT d.政治面貌)
       OR NOT EXISTS (SELECT i.所属部门ID INTERSECT SELECT d.所属部门ID)
       OR NOT EXISTS (SELECT i.进入部门日期 INTERSECT SELECT d.进入部门日期)
       OR NOT EXISTS (SELECT i.学历 INTERSECT SELECT d.学历)
       OR NOT EXISTS (SELECT i.电话 INTERSECT SELECT d.电话)
       OR NOT EXISTS (SELECT i.地址 INTERSECT SELECT d.地址);
END;

CREATE TRIGGER history_salary ON 工资表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'工资表',
           CASE WHEN d.ID IS NULL THEN N'添加' WHEN i.ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.ID, d.ID)), COALESCE(i.所属工资月份, d.所属工资月份), COALESCE(i.员工编号, d.员工编号),
           NULLIF(STUFF(CONCAT(CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.ID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.ID INTERSECT SELECT i.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), d.ID), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.员工编号 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.员工编号 INTERSECT SELECT i.员工编号)) THEN N'; 员工编号=' + COALESCE(CONVERT(nvarchar(max), d.员工编号), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.员工姓名 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.员工姓名 INTERSECT SELECT i.员工姓名)) THEN N'; 员工姓名=' + COALESCE(CONVERT(nvarchar(max), d.员工姓名), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.所属工资月份 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.所属工资月份 INTERSECT SELECT i.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), d.所属工资月份), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.基本工资 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.基本工资 INTERSECT SELECT i.基本工资)) THEN N'; 基本工资=' + COALESCE(CONVERT(nvarchar(40), CAST(d.基本工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.职务津贴 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.职务津贴 INTERSECT SELECT i.职务津贴)) THEN N'; 职务津贴=' + COALESCE(CONVERT(nvarchar(40), CAST(d.职务津贴 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.工龄工资 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.工龄工资 INTERSECT SELECT i.工龄工资)) THEN N'; 工龄工资=' + COALESCE(CONVERT(nvarchar(40), CAST(d.工龄工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.奖励总额 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.奖励总额 INTERSECT SELECT i.奖励总额)) THEN N'; 奖励总额=' + COALESCE(CONVERT(nvarchar(40), CAST(d.奖励总额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.惩罚总额 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.惩罚总额 INTERSECT SELECT i.惩罚总额)) THEN N'; 惩罚总额=' + COALESCE(CONVERT(nvarchar(40), CAST(d.惩罚总额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.应发工资 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.应发工资 INTERSECT SELECT i.应发工资)) THEN N'; 应发工资=' + COALESCE(CONVERT(nvarchar(40), CAST(d.应发工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.代缴税款 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.代缴税款 INTERSECT SELECT i.代缴税款)) THEN N'; 代缴税款=' + COALESCE(CONVERT(nvarchar(40), CAST(d.代缴税款 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.医疗保险 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.医疗保险 INTERSECT SELECT i.医疗保险)) THEN N'; 医疗保险=' + COALESCE(CONVERT(nvarchar(40), CAST(d.医疗保险 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.养老保险 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.养老保险 INTERSECT SELECT i.养老保险)) THEN N'; 养老保险=' + COALESCE(CONVERT(nvarchar(40), CAST(d.养老保险 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.住房公积金 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.住房公积金 INTERSECT SELECT i.住房公积金)) THEN N'; 住房公积金=' + COALESCE(CONVERT(nvarchar(40), CAST(d.住房公积金 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.失业保险 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.失业保险 INTERSECT SELECT i.失业保险)) THEN N'; 失业保险=' + COALESCE(CONVERT(nvarchar(40), CAST(d.失业保险 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.应扣工资 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.应扣工资 INTERSECT SELECT i.应扣工资)) THEN N'; 应扣工资=' + COALESCE(CONVERT(nvarchar(40), CAST(d.应扣工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.实发工资 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.实发工资 INTERSECT SELECT i.实发工资)) THEN N'; 实发工资=' + COALESCE(CONVERT(nvarchar(40), CAST(d.实发工资 AS decimal(19,4))), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.ID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), i.ID), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.员工编号 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.员工编号 INTERSECT SELECT d.员工编号)) THEN N'; 员工编号=' + COALESCE(CONVERT(nvarchar(max), i.员工编号), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.员工姓名 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.员工姓名 INTERSECT SELECT d.员工姓名)) THEN N'; 员工姓名=' + COALESCE(CONVERT(nvarchar(max), i.员工姓名), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.所属工资月份 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), i.所属工资月份), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.基本工资 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.基本工资 INTERSECT SELECT d.基本工资)) THEN N'; 基本工资=' + COALESCE(CONVERT(nvarchar(40), CAST(i.基本工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.职务津贴 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.职务津贴 INTERSECT SELECT d.职务津贴)) THEN N'; 职务津贴=' + COALESCE(CONVERT(nvarchar(40), CAST(i.职务津贴 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.工龄工资 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.工龄工资 INTERSECT SELECT d.工龄工资)) THEN N'; 工龄工资=' + COALESCE(CONVERT(nvarchar(40), CAST(i.工龄工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.奖励总额 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.奖励总额 INTERSECT SELECT d.奖励总额)) THEN N'; 奖励总额=' + COALESCE(CONVERT(nvarchar(40), CAST(i.奖励总额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.惩罚总额 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.惩罚总额 INTERSECT SELECT d.惩罚总额)) THEN N'; 惩罚总额=' + COALESCE(CONVERT(nvarchar(40), CAST(i.惩罚总额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.应发工资 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.应发工资 INTERSECT SELECT d.应发工资)) THEN N'; 应发工资=' + COALESCE(CONVERT(nvarchar(40), CAST(i.应发工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.代缴税款 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.代缴税款 INTERSECT SELECT d.代缴税款)) THEN N'; 代缴税款=' + COALESCE(CONVERT(nvarchar(40), CAST(i.代缴税款 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.医疗保险 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.医疗保险 INTERSECT SELECT d.医疗保险)) THEN N'; 医疗保险=' + COALESCE(CONVERT(nvarchar(40), CAST(i.医疗保险 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.养老保险 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.养老保险 INTERSECT SELECT d.养老保险)) THEN N'; 养老保险=' + COALESCE(CONVERT(nvarchar(40), CAST(i.养老保险 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.住房公积金 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.住房公积金 INTERSECT SELECT d.住房公积金)) THEN N'; 住房公积金=' + COALESCE(CONVERT(nvarchar(40), CAST(i.住房公积金 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.失业保险 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.失业保险 INTERSECT SELECT d.失业保险)) THEN N'; 失业保险=' + COALESCE(CONVERT(nvarchar(40), CAST(i.失业保险 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.应扣工资 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.应扣工资 INTERSECT SELECT d.应扣工资)) THEN N'; 应扣工资=' + COALESCE(CONVERT(nvarchar(40), CAST(i.应扣工资 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.实发工资 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.实发工资 INTERSECT SELECT d.实发工资)) THEN N'; 实发工资=' + COALESCE(CONVERT(nvarchar(40), CAST(i.实发工资 AS decimal(19,4))), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.ID = d.ID
    WHERE i.ID IS NULL OR d.ID IS NULL OR NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)
       OR NOT EXISTS (SELECT i.员工编号 INTERSECT SELECT d.员工编号)
       OR NOT EXISTS (SELECT i.员工姓名 INTERSECT SELECT d.员工姓名)
       OR NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)
       OR NOT EXISTS (SELECT i.基本工资 INTERSECT SELECT d.基本工资)
       OR NOT EXISTS (SELECT i.职务津贴 INTERSECT SELECT d.职务津贴)
       OR NOT EXISTS (SELECT i.工龄工资 INTERSECT SELECT d.工龄工资)
       OR NOT EXISTS (SELECT i.奖励总额 INTERSECT SELECT d.奖励总额)
       OR NOT EXISTS (SELECT i.惩罚总额 INTERSECT SELECT d.惩罚总额)
       OR NOT EXISTS (SELECT i.应发工资 INTERSECT SELECT d.应发工资)
       OR NOT EXISTS (SELECT i.代缴税款 INTERSECT SELECT d.代缴税款)
       OR NOT EXISTS (SELECT i.医疗保险 INTERSECT SELECT d.医疗保险)
       OR NOT EXISTS (SELECT i.养老保险 INTERSECT SELECT d.养老保险)
       OR NOT EXISTS (SELECT i.住房公积金 INTERSECT SELECT d.住房公积金)
       OR NOT EXISTS (SELECT i.失业保险 INTERSECT SELECT d.失业保险)
       OR NOT EXISTS (SELECT i.应扣工资 INTERSECT SELECT d.应扣工资)
       OR NOT EXISTS (SELECT i.实发工资 INTERSECT SELECT d.实发工资);
END;

CREATE TRIGGER history_attendance ON 员工考勤表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'员工考勤表',
           CASE WHEN d.ID IS NULL THEN N'添加' WHEN i.ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.ID, d.ID)), COALESCE(i.所属工资月份, d.所属工资月份), COALESCE(i.员工编号, d.员工编号),
           NULLIF(STUFF(CONCAT(CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.员工编号 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.员工编号 INTERSECT SELECT i.员工编号)) THEN N'; 员工编号=' + COALESCE(CONVERT(nvarchar(max), d.员工编号), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.员工姓名 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.员工姓名 INTERSECT SELECT i.员工姓名)) THEN N'; 员工姓名=' + COALESCE(CONVERT(nvarchar(max), d.员工姓名), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.所属工资月份 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.所属工资月份 INTERSECT SELECT i.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), d.所属工资月份), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.日期 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.日期 INTERSECT SELECT i.日期)) THEN N'; 日期=' + COALESCE(CONVERT(nvarchar(19), d.日期, 120), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.考勤项目 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.考勤项目 INTERSECT SELECT i.考勤项目)) THEN N'; 考勤项目=' + COALESCE(CONVERT(nvarchar(max), d.考勤项目), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.惩罚金额 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.惩罚金额 INTERSECT SELECT i.惩罚金额)) THEN N'; 惩罚金额=' + COALESCE(CONVERT(nvarchar(40), CAST(d.惩罚金额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.备注 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.备注 INTERSECT SELECT i.备注)) THEN N'; 备注=' + COALESCE(CONVERT(nvarchar(max), d.备注), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.ID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.ID INTERSECT SELECT i.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), d.ID), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.员工编号 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.员工编号 INTERSECT SELECT d.员工编号)) THEN N'; 员工编号=' + COALESCE(CONVERT(nvarchar(max), i.员工编号), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.员工姓名 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.员工姓名 INTERSECT SELECT d.员工姓名)) THEN N'; 员工姓名=' + COALESCE(CONVERT(nvarchar(max), i.员工姓名), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.所属工资月份 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), i.所属工资月份), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.日期 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.日期 INTERSECT SELECT d.日期)) THEN N'; 日期=' + COALESCE(CONVERT(nvarchar(19), i.日期, 120), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.考勤项目 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.考勤项目 INTERSECT SELECT d.考勤项目)) THEN N'; 考勤项目=' + COALESCE(CONVERT(nvarchar(max), i.考勤项目), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.惩罚金额 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.惩罚金额 INTERSECT SELECT d.惩罚金额)) THEN N'; 惩罚金额=' + COALESCE(CONVERT(nvarchar(40), CAST(i.惩罚金额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.备注 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.备注 INTERSECT SELECT d.备注)) THEN N'; 备注=' + COALESCE(CONVERT(nvarchar(max), i.备注), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.ID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), i.ID), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.ID = d.ID
    WHERE i.ID IS NULL OR d.ID IS NULL OR NOT EXISTS (SELECT i.员工编号 INTERSECT SELECT d.员工编号)
       OR NOT EXISTS (SELECT i.员工姓名 INTERSECT SELECT d.员工姓名)
       OR NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)
       OR NOT EXISTS (SELECT i.日期 INTERSECT SELECT d.日期)
       OR NOT EXISTS (SELECT i.考勤项目 INTERSECT SELECT d.考勤项目)
       OR NOT EXISTS (SELECT i.惩罚金额 INTERSECT SELECT d.惩罚金额)
       OR NOT EXISTS (SELECT i.备注 INTERSECT SELECT d.备注)
       OR NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID);
END;

CREATE TRIGGER history_reward ON 员工奖励表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'员工奖励表',
           CASE WHEN d.ID IS NULL THEN N'添加' WHEN i.ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.ID, d.ID)), COALESCE(i.所属工资月份, d.所属工资月份), COALESCE(i.员工编号, d.员工编号),
           NULLIF(STUFF(CONCAT(CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.员工编号 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.员工编号 INTERSECT SELECT i.员工编号)) THEN N'; 员工编号=' + COALESCE(CONVERT(nvarchar(max), d.员工编号), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.员工姓名 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.员工姓名 INTERSECT SELECT i.员工姓名)) THEN N'; 员工姓名=' + COALESCE(CONVERT(nvarchar(max), d.员工姓名), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.所属工资月份 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.所属工资月份 INTERSECT SELECT i.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), d.所属工资月份), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.日期 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.日期 INTERSECT SELECT i.日期)) THEN N'; 日期=' + COALESCE(CONVERT(nvarchar(19), d.日期, 120), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.奖励项目 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.奖励项目 INTERSECT SELECT i.奖励项目)) THEN N'; 奖励项目=' + COALESCE(CONVERT(nvarchar(max), d.奖励项目), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.奖励金额 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.奖励金额 INTERSECT SELECT i.奖励金额)) THEN N'; 奖励金额=' + COALESCE(CONVERT(nvarchar(40), CAST(d.奖励金额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.备注 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.备注 INTERSECT SELECT i.备注)) THEN N'; 备注=' + COALESCE(CONVERT(nvarchar(max), d.备注), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.ID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.ID INTERSECT SELECT i.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), d.ID), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.员工编号 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.员工编号 INTERSECT SELECT d.员工编号)) THEN N'; 员工编号=' + COALESCE(CONVERT(nvarchar(max), i.员工编号), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.员工姓名 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.员工姓名 INTERSECT SELECT d.员工姓名)) THEN N'; 员工姓名=' + COALESCE(CONVERT(nvarchar(max), i.员工姓名), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.所属工资月份 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), i.所属工资月份), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.日期 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.日期 INTERSECT SELECT d.日期)) THEN N'; 日期=' + COALESCE(CONVERT(nvarchar(19), i.日期, 120), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.奖励项目 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.奖励项目 INTERSECT SELECT d.奖励项目)) THEN N'; 奖励项目=' + COALESCE(CONVERT(nvarchar(max), i.奖励项目), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.奖励金额 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.奖励金额 INTERSECT SELECT d.奖励金额)) THEN N'; 奖励金额=' + COALESCE(CONVERT(nvarchar(40), CAST(i.奖励金额 AS decimal(19,4))), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.备注 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.备注 INTERSECT SELECT d.备注)) THEN N'; 备注=' + COALESCE(CONVERT(nvarchar(max), i.备注), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.ID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), i.ID), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.ID = d.ID
    WHERE i.ID IS NULL OR d.ID IS NULL OR NOT EXISTS (SELECT i.员工编号 INTERSECT SELECT d.员工编号)
       OR NOT EXISTS (SELECT i.员工姓名 INTERSECT SELECT d.员工姓名)
       OR NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)
       OR NOT EXISTS (SELECT i.日期 INTERSECT SELECT d.日期)
       OR NOT EXISTS (SELECT i.奖励项目 INTERSECT SELECT d.奖励项目)
       OR NOT EXISTS (SELECT i.奖励金额 INTERSECT SELECT d.奖励金额)
       OR NOT EXISTS (SELECT i.备注 INTERSECT SELECT d.备注)
       OR NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID);
END;

CREATE TRIGGER history_closing ON 月份结账 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    SELECT dbo.karvelin_program_user(), N'月份结账',
           CASE WHEN d.ID IS NULL THEN N'添加' WHEN i.ID IS NULL THEN N'删除' ELSE N'修改' END,
           CONVERT(nvarchar(max), COALESCE(i.ID, d.ID)), COALESCE(i.所属工资月份, d.所属工资月份), NULL,
           NULLIF(STUFF(CONCAT(CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.ID IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.ID INTERSECT SELECT i.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), d.ID), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.所属工资月份 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.所属工资月份 INTERSECT SELECT i.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), d.所属工资月份), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.结账时间 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.结账时间 INTERSECT SELECT i.结账时间)) THEN N'; 结账时间=' + COALESCE(CONVERT(nvarchar(max), d.结账时间), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.结账人 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.结账人 INTERSECT SELECT i.结账人)) THEN N'; 结账人=' + COALESCE(CONVERT(nvarchar(max), d.结账人), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.重开时间 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.重开时间 INTERSECT SELECT i.重开时间)) THEN N'; 重开时间=' + COALESCE(CONVERT(nvarchar(max), d.重开时间), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.重开人 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.重开人 INTERSECT SELECT i.重开人)) THEN N'; 重开人=' + COALESCE(CONVERT(nvarchar(max), d.重开人), N'NULL') END,
               CASE WHEN d.ID IS NOT NULL AND (i.ID IS NULL AND d.重开原因 IS NOT NULL OR i.ID IS NOT NULL AND NOT EXISTS (SELECT d.重开原因 INTERSECT SELECT i.重开原因)) THEN N'; 重开原因=' + COALESCE(CONVERT(nvarchar(max), d.重开原因), N'NULL') END), 1, 2, N''), N''),
           NULLIF(STUFF(CONCAT(CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.ID IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)) THEN N'; ID=' + COALESCE(CONVERT(nvarchar(max), i.ID), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.所属工资月份 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)) THEN N'; 所属工资月份=' + COALESCE(CONVERT(nvarchar(max), i.所属工资月份), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.结账时间 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.结账时间 INTERSECT SELECT d.结账时间)) THEN N'; 结账时间=' + COALESCE(CONVERT(nvarchar(max), i.结账时间), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.结账人 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.结账人 INTERSECT SELECT d.结账人)) THEN N'; 结账人=' + COALESCE(CONVERT(nvarchar(max), i.结账人), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.重开时间 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.重开时间 INTERSECT SELECT d.重开时间)) THEN N'; 重开时间=' + COALESCE(CONVERT(nvarchar(max), i.重开时间), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.重开人 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.重开人 INTERSECT SELECT d.重开人)) THEN N'; 重开人=' + COALESCE(CONVERT(nvarchar(max), i.重开人), N'NULL') END,
               CASE WHEN i.ID IS NOT NULL AND (d.ID IS NULL AND i.重开原因 IS NOT NULL OR d.ID IS NOT NULL AND NOT EXISTS (SELECT i.重开原因 INTERSECT SELECT d.重开原因)) THEN N'; 重开原因=' + COALESCE(CONVERT(nvarchar(max), i.重开原因), N'NULL') END), 1, 2, N''), N'')
    FROM inserted i FULL OUTER JOIN deleted d ON i.ID = d.ID
    WHERE i.ID IS NULL OR d.ID IS NULL OR NOT EXISTS (SELECT i.ID INTERSECT SELECT d.ID)
       OR NOT EXISTS (SELECT i.所属工资月份 INTERSECT SELECT d.所属工资月份)
       OR NOT EXISTS (SELECT i.结账时间 INTERSECT SELECT d.结账时间)
       OR NOT EXISTS (SELECT i.结账人 INTERSECT SELECT d.结账人)
       OR NOT EXISTS (SELECT i.重开时间 INTERSECT SELECT d.重开时间)
       OR NOT EXISTS (SELECT i.重开人 INTERSECT SELECT d.重开人)
       OR NOT EXISTS (SELECT i.重开原因 INTERSECT SELECT d.重开原因);
END;

CREATE TRIGGER closed_month_salary ON 工资表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @closed nvarchar(50);
    SELECT TOP 1 @closed = c.所属工资月份 FROM 月份结账 c
    WHERE c.重开时间 IS NULL
      AND c.所属工资月份 IN (SELECT 所属工资月份 FROM inserted UNION ALL SELECT 所属工资月份 FROM deleted);
    IF @closed IS NOT NULL
    BEGIN
        DECLARE @refusal nvarchar(2048) = @closed + N' 已结账，不能修改。';
        THROW 50001, @refusal, 1;
    END
END;

CREATE TRIGGER closed_month_attendance ON 员工考勤表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @closed nvarchar(50);
    SELECT TOP 1 @closed = c.所属工资月份 FROM 月份结账 c
    WHERE c.重开时间 IS NULL
      AND c.所属工资月份 IN (SELECT 所属工资月份 FROM inserted UNION ALL SELECT 所属工资月份 FROM deleted);
    IF @closed IS NOT NULL
    BEGIN
        DECLARE @refusal nvarchar(2048) = @closed + N' 已结账，不能修改。';
        THROW 50001, @refusal, 1;
    END
END;

CREATE TRIGGER closed_month_reward ON 员工奖励表 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @closed nvarchar(50);
    SELECT TOP 1 @closed = c.所属工资月份 FROM 月份结账 c
    WHERE c.重开时间 IS NULL
      AND c.所属工资月份 IN (SELECT 所属工资月份 FROM inserted UNION ALL SELECT 所属工资月份 FROM deleted);
    IF @closed IS NOT NULL
    BEGIN
        DECLARE @refusal nvarchar(2048) = @closed + N' 已结账，不能修改。';
        THROW 50001, @refusal, 1;
    END
END;

-- SQL Server runs no trigger for TRUNCATE, which takes the right to alter the table.
-- A closing is added, and reopened once with a reason; nothing else of it changes. The key is an
-- identity, which no update changes, so a closing's old and new rows pair by it.
CREATE TRIGGER closing_changes ON 月份结账 AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    IF EXISTS (SELECT 1 FROM inserted i LEFT JOIN deleted d ON d.ID = i.ID
               WHERE i.重开时间 IS NOT NULL AND d.重开时间 IS NULL
                 AND LTRIM(RTRIM(COALESCE(i.重开原因, N''))) = N'')
    BEGIN
        THROW 50002, N'请填写重新开账的原因。', 1;
    END
    IF EXISTS (SELECT 1 FROM deleted d LEFT JOIN inserted i ON i.ID = d.ID
               WHERE i.ID IS NULL OR d.重开时间 IS NOT NULL OR i.重开时间 IS NULL
                  OR NOT EXISTS (SELECT d.所属工资月份, d.结账时间, d.结账人
                                 INTERSECT SELECT i.所属工资月份, i.结账时间, i.结账人))
    BEGIN
        THROW 50002, N'结账记录只能由结账和重新开账改变，不能修改或删除。', 1;
    END
END;

CREATE TRIGGER append_only_history ON 修改记录 AFTER UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON;
    THROW 50003, N'修改记录只能添加，不能修改或删除。', 1;
END;

-- The schema version this script creates, in a table of exactly one row. An older catalog is
-- brought here by the numbered migrations beside this script; this number goes up with each.
CREATE TABLE SchemaVersion (
    Version int NOT NULL
);
INSERT INTO SchemaVersion (Version) VALUES (8);
