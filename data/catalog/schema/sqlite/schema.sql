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

-- A month's closing: while a month has a row here without a reopening, no salary, attendance or
-- reward record of it can be added, changed or deleted. Reopening fills in who, when and why, and a
-- later closing of the same month adds a row of its own, so this table is the month's story.
CREATE TABLE 月份结账 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    所属工资月份 TEXT NOT NULL,
    结账时间 TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),
    结账人 TEXT,
    重开时间 TEXT,
    重开人 TEXT,
    重开原因 TEXT
);
CREATE INDEX ix_closing_month ON 月份结账 (所属工资月份);

-- Every insert, update and delete of the rows below, written by their triggers in the change's own
-- transaction: the program user (filled in by the connection's own trigger, empty for a statement
-- from outside the program), the table, the row's key, and the old and new values of the changed
-- columns as "column=value; ...". A password is never written, only "password changed".
CREATE TABLE 修改记录 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    时间 TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),
    用户 TEXT,
    表名 TEXT NOT NULL,
    操作 TEXT NOT NULL,
    行键 TEXT,
    所属工资月份 TEXT,
    员工编号 TEXT,
    旧值 TEXT,
    新值 TEXT
);
CREATE INDEX ix_history_month ON 修改记录 (所属工资月份);
CREATE INDEX ix_history_employee ON 修改记录 (员工编号);

CREATE TRIGGER history_user_insert AFTER INSERT ON tblUser
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('tblUser', '添加', NEW.ID, NULL, NULL, NULL,
            NULLIF(substr(COALESCE('; UserName=' || NEW.UserName, '')
            || CASE WHEN NEW.Password IS NOT NULL THEN '; password changed' ELSE '' END
            || COALESCE('; UserID=' || NEW.UserID, '')
            || COALESCE('; UserLevel=' || NEW.UserLevel, '')
            || COALESCE('; ID=' || NEW.ID, ''), 3), ''));
END;

CREATE TRIGGER history_user_update AFTER UPDATE ON tblUser
WHEN OLD.UserName IS NOT NEW.UserName COLLATE BINARY
   OR OLD.Password IS NOT NEW.Password
   OR OLD.UserID IS NOT NEW.UserID
   OR OLD.UserLevel IS NOT NEW.UserLevel
   OR OLD.ID IS NOT NEW.ID
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('tblUser', '修改', NEW.ID, NULL, NULL,
            NULLIF(substr(CASE WHEN OLD.UserName IS NOT NEW.UserName COLLATE BINARY THEN '; UserName=' || COALESCE(OLD.UserName, 'NULL') ELSE '' END
            || CASE WHEN OLD.UserID IS NOT NEW.UserID THEN '; UserID=' || COALESCE(OLD.UserID, 'NULL') ELSE '' END
            || CASE WHEN OLD.UserLevel IS NOT NEW.UserLevel THEN '; UserLevel=' || COALESCE(OLD.UserLevel, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.UserName IS NOT NEW.UserName COLLATE BINARY THEN '; UserName=' || COALESCE(NEW.UserName, 'NULL') ELSE '' END
            || CASE WHEN OLD.Password IS NOT NEW.Password THEN '; password changed' ELSE '' END
            || CASE WHEN OLD.UserID IS NOT NEW.UserID THEN '; UserID=' || COALESCE(NEW.UserID, 'NULL') ELSE '' END
            || CASE WHEN OLD.UserLevel IS NOT NEW.UserLevel THEN '; UserLevel=' || COALESCE(NEW.UserLevel, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(NEW.ID, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_user_delete AFTER DELETE ON tblUser
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('tblUser', '删除', OLD.ID, NULL, NULL,
            NULLIF(substr(COALESCE('; UserName=' || OLD.UserName, '')
            || COALESCE('; UserID=' || OLD.UserID, '')
            || COALESCE('; UserLevel=' || OLD.UserLevel, '')
            || COALESCE('; ID=' || OLD.ID, ''), 3), ''), NULL);
END;

CREATE TRIGGER history_department_insert AFTER INSERT ON 部门表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('部门表', '添加', NEW.ID, NULL, NULL, NULL,
            NULLIF(substr(COALESCE('; 部门编号=' || NEW.部门编号, '')
            || COALESCE('; 部门名称=' || NEW.部门名称, '')
            || COALESCE('; 部门主管=' || NEW.部门主管, '')
            || COALESCE('; ID=' || NEW.ID, ''), 3), ''));
END;

CREATE TRIGGER history_department_update AFTER UPDATE ON 部门表
WHEN OLD.部门编号 IS NOT NEW.部门编号
   OR OLD.部门名称 IS NOT NEW.部门名称
   OR OLD.部门主管 IS NOT NEW.部门主管
   OR OLD.ID IS NOT NEW.ID
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('部门表', '修改', NEW.ID, NULL, NULL,
            NULLIF(substr(CASE WHEN OLD.部门编号 IS NOT NEW.部门编号 THEN '; 部门编号=' || COALESCE(OLD.部门编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.部门名称 IS NOT NEW.部门名称 THEN '; 部门名称=' || COALESCE(OLD.部门名称, 'NULL') ELSE '' END
            || CASE WHEN OLD.部门主管 IS NOT NEW.部门主管 THEN '; 部门主管=' || COALESCE(OLD.部门主管, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.部门编号 IS NOT NEW.部门编号 THEN '; 部门编号=' || COALESCE(NEW.部门编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.部门名称 IS NOT NEW.部门名称 THEN '; 部门名称=' || COALESCE(NEW.部门名称, 'NULL') ELSE '' END
            || CASE WHEN OLD.部门主管 IS NOT NEW.部门主管 THEN '; 部门主管=' || COALESCE(NEW.部门主管, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(NEW.ID, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_department_delete AFTER DELETE ON 部门表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('部门表', '删除', OLD.ID, NULL, NULL,
            NULLIF(substr(COALESCE('; 部门编号=' || OLD.部门编号, '')
            || COALESCE('; 部门名称=' || OLD.部门名称, '')
            || COALESCE('; 部门主管=' || OLD.部门主管, '')
            || COALESCE('; ID=' || OLD.ID, ''), 3), ''), NULL);
END;

CREATE TRIGGER history_employee_insert AFTER INSERT ON 员工基本信息表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工基本信息表', '添加', NEW.员工ID, NULL, NEW.员工ID, NULL,
            NULLIF(substr(COALESCE('; 员工ID=' || NEW.员工ID, '')
            || COALESCE('; 姓名=' || NEW.姓名, '')
            || COALESCE('; 性别=' || NEW.性别, '')
            || COALESCE('; 出生日期=' || NEW.出生日期, '')
            || COALESCE('; 籍贯=' || NEW.籍贯, '')
            || COALESCE('; 身份证号=' || NEW.身份证号, '')
            || COALESCE('; 政治面貌=' || NEW.政治面貌, '')
            || COALESCE('; 所属部门ID=' || NEW.所属部门ID, '')
            || COALESCE('; 进入部门日期=' || NEW.进入部门日期, '')
            || COALESCE('; 学历=' || NEW.学历, '')
            || COALESCE('; 电话=' || NEW.电话, '')
            || COALESCE('; 地址=' || NEW.地址, ''), 3), ''));
END;

CREATE TRIGGER history_employee_update AFTER UPDATE ON 员工基本信息表
WHEN OLD.员工ID IS NOT NEW.员工ID
   OR OLD.姓名 IS NOT NEW.姓名
   OR OLD.性别 IS NOT NEW.性别
   OR OLD.出生日期 IS NOT NEW.出生日期
   OR OLD.籍贯 IS NOT NEW.籍贯
   OR OLD.身份证号 IS NOT NEW.身份证号
   OR OLD.政治面貌 IS NOT NEW.政治面貌
   OR OLD.所属部门ID IS NOT NEW.所属部门ID
   OR OLD.进入部门日期 IS NOT NEW.进入部门日期
   OR OLD.学历 IS NOT NEW.学历
   OR OLD.电话 IS NOT NEW.电话
   OR OLD.地址 IS NOT NEW.地址
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工基本信息表', '修改', NEW.员工ID, NULL, NEW.员工ID,
            NULLIF(substr(CASE WHEN OLD.员工ID IS NOT NEW.员工ID THEN '; 员工ID=' || COALESCE(OLD.员工ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.姓名 IS NOT NEW.姓名 THEN '; 姓名=' || COALESCE(OLD.姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.性别 IS NOT NEW.性别 THEN '; 性别=' || COALESCE(OLD.性别, 'NULL') ELSE '' END
            || CASE WHEN OLD.出生日期 IS NOT NEW.出生日期 THEN '; 出生日期=' || COALESCE(OLD.出生日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.籍贯 IS NOT NEW.籍贯 THEN '; 籍贯=' || COALESCE(OLD.籍贯, 'NULL') ELSE '' END
            || CASE WHEN OLD.身份证号 IS NOT NEW.身份证号 THEN '; 身份证号=' || COALESCE(OLD.身份证号, 'NULL') ELSE '' END
            || CASE WHEN OLD.政治面貌 IS NOT NEW.政治面貌 THEN '; 政治面貌=' || COALESCE(OLD.政治面貌, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属部门ID IS NOT NEW.所属部门ID THEN '; 所属部门ID=' || COALESCE(OLD.所属部门ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.进入部门日期 IS NOT NEW.进入部门日期 THEN '; 进入部门日期=' || COALESCE(OLD.进入部门日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.学历 IS NOT NEW.学历 THEN '; 学历=' || COALESCE(OLD.学历, 'NULL') ELSE '' END
            || CASE WHEN OLD.电话 IS NOT NEW.电话 THEN '; 电话=' || COALESCE(OLD.电话, 'NULL') ELSE '' END
            || CASE WHEN OLD.地址 IS NOT NEW.地址 THEN '; 地址=' || COALESCE(OLD.地址, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.员工ID IS NOT NEW.员工ID THEN '; 员工ID=' || COALESCE(NEW.员工ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.姓名 IS NOT NEW.姓名 THEN '; 姓名=' || COALESCE(NEW.姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.性别 IS NOT NEW.性别 THEN '; 性别=' || COALESCE(NEW.性别, 'NULL') ELSE '' END
            || CASE WHEN OLD.出生日期 IS NOT NEW.出生日期 THEN '; 出生日期=' || COALESCE(NEW.出生日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.籍贯 IS NOT NEW.籍贯 THEN '; 籍贯=' || COALESCE(NEW.籍贯, 'NULL') ELSE '' END
            || CASE WHEN OLD.身份证号 IS NOT NEW.身份证号 THEN '; 身份证号=' || COALESCE(NEW.身份证号, 'NULL') ELSE '' END
            || CASE WHEN OLD.政治面貌 IS NOT NEW.政治面貌 THEN '; 政治面貌=' || COALESCE(NEW.政治面貌, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属部门ID IS NOT NEW.所属部门ID THEN '; 所属部门ID=' || COALESCE(NEW.所属部门ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.进入部门日期 IS NOT NEW.进入部门日期 THEN '; 进入部门日期=' || COALESCE(NEW.进入部门日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.学历 IS NOT NEW.学历 THEN '; 学历=' || COALESCE(NEW.学历, 'NULL') ELSE '' END
            || CASE WHEN OLD.电话 IS NOT NEW.电话 THEN '; 电话=' || COALESCE(NEW.电话, 'NULL') ELSE '' END
            || CASE WHEN OLD.地址 IS NOT NEW.地址 THEN '; 地址=' || COALESCE(NEW.地址, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_employee_delete AFTER DELETE ON 员工基本信息表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工基本信息表', '删除', OLD.员工ID, NULL, OLD.员工ID,
            NULLIF(substr(COALESCE('; 员工ID=' || OLD.员工ID, '')
            || COALESCE('; 姓名=' || OLD.姓名, '')
            || COALESCE('; 性别=' || OLD.性别, '')
            || COALESCE('; 出生日期=' || OLD.出生日期, '')
            || COALESCE('; 籍贯=' || OLD.籍贯, '')
            || COALESCE('; 身份证号=' || OLD.身份证号, '')
            || COALESCE('; 政治面貌=' || OLD.政治面貌, '')
            || COALESCE('; 所属部门ID=' || OLD.所属部门ID, '')
            || COALESCE('; 进入部门日期=' || OLD.进入部门日期, '')
            || COALESCE('; 学历=' || OLD.学历, '')
            || COALESCE('; 电话=' || OLD.电话, '')
            || COALESCE('; 地址=' || OLD.地址, ''), 3), ''), NULL);
END;

CREATE TRIGGER history_salary_insert AFTER INSERT ON 工资表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('工资表', '添加', NEW.ID, NEW.所属工资月份, NEW.员工编号, NULL,
            NULLIF(substr(COALESCE('; ID=' || NEW.ID, '')
            || COALESCE('; 员工编号=' || NEW.员工编号, '')
            || COALESCE('; 员工姓名=' || NEW.员工姓名, '')
            || COALESCE('; 所属工资月份=' || NEW.所属工资月份, '')
            || COALESCE('; 基本工资=' || NEW.基本工资, '')
            || COALESCE('; 职务津贴=' || NEW.职务津贴, '')
            || COALESCE('; 工龄工资=' || NEW.工龄工资, '')
            || COALESCE('; 奖励总额=' || NEW.奖励总额, '')
            || COALESCE('; 惩罚总额=' || NEW.惩罚总额, '')
            || COALESCE('; 应发工资=' || NEW.应发工资, '')
            || COALESCE('; 代缴税款=' || NEW.代缴税款, '')
            || COALESCE('; 医疗保险=' || NEW.医疗保险, '')
            || COALESCE('; 养老保险=' || NEW.养老保险, '')
            || COALESCE('; 住房公积金=' || NEW.住房公积金, '')
            || COALESCE('; 失业保险=' || NEW.失业保险, '')
            || COALESCE('; 应扣工资=' || NEW.应扣工资, '')
            || COALESCE('; 实发工资=' || NEW.实发工资, ''), 3), ''));
END;

CREATE TRIGGER history_salary_update AFTER UPDATE ON 工资表
WHEN OLD.ID IS NOT NEW.ID
   OR OLD.员工编号 IS NOT NEW.员工编号
   OR OLD.员工姓名 IS NOT NEW.员工姓名
   OR OLD.所属工资月份 IS NOT NEW.所属工资月份
   OR OLD.基本工资 IS NOT NEW.基本工资
   OR OLD.职务津贴 IS NOT NEW.职务津贴
   OR OLD.工龄工资 IS NOT NEW.工龄工资
   OR OLD.奖励总额 IS NOT NEW.奖励总额
   OR OLD.惩罚总额 IS NOT NEW.惩罚总额
   OR OLD.应发工资 IS NOT NEW.应发工资
   OR OLD.代缴税款 IS NOT NEW.代缴税款
   OR OLD.医疗保险 IS NOT NEW.医疗保险
   OR OLD.养老保险 IS NOT NEW.养老保险
   OR OLD.住房公积金 IS NOT NEW.住房公积金
   OR OLD.失业保险 IS NOT NEW.失业保险
   OR OLD.应扣工资 IS NOT NEW.应扣工资
   OR OLD.实发工资 IS NOT NEW.实发工资
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('工资表', '修改', NEW.ID, NEW.所属工资月份, NEW.员工编号,
            NULLIF(substr(CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工编号 IS NOT NEW.员工编号 THEN '; 员工编号=' || COALESCE(OLD.员工编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工姓名 IS NOT NEW.员工姓名 THEN '; 员工姓名=' || COALESCE(OLD.员工姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(OLD.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.基本工资 IS NOT NEW.基本工资 THEN '; 基本工资=' || COALESCE(OLD.基本工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.职务津贴 IS NOT NEW.职务津贴 THEN '; 职务津贴=' || COALESCE(OLD.职务津贴, 'NULL') ELSE '' END
            || CASE WHEN OLD.工龄工资 IS NOT NEW.工龄工资 THEN '; 工龄工资=' || COALESCE(OLD.工龄工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.奖励总额 IS NOT NEW.奖励总额 THEN '; 奖励总额=' || COALESCE(OLD.奖励总额, 'NULL') ELSE '' END
            || CASE WHEN OLD.惩罚总额 IS NOT NEW.惩罚总额 THEN '; 惩罚总额=' || COALESCE(OLD.惩罚总额, 'NULL') ELSE '' END
            || CASE WHEN OLD.应发工资 IS NOT NEW.应发工资 THEN '; 应发工资=' || COALESCE(OLD.应发工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.代缴税款 IS NOT NEW.代缴税款 THEN '; 代缴税款=' || COALESCE(OLD.代缴税款, 'NULL') ELSE '' END
            || CASE WHEN OLD.医疗保险 IS NOT NEW.医疗保险 THEN '; 医疗保险=' || COALESCE(OLD.医疗保险, 'NULL') ELSE '' END
            || CASE WHEN OLD.养老保险 IS NOT NEW.养老保险 THEN '; 养老保险=' || COALESCE(OLD.养老保险, 'NULL') ELSE '' END
            || CASE WHEN OLD.住房公积金 IS NOT NEW.住房公积金 THEN '; 住房公积金=' || COALESCE(OLD.住房公积金, 'NULL') ELSE '' END
            || CASE WHEN OLD.失业保险 IS NOT NEW.失业保险 THEN '; 失业保险=' || COALESCE(OLD.失业保险, 'NULL') ELSE '' END
            || CASE WHEN OLD.应扣工资 IS NOT NEW.应扣工资 THEN '; 应扣工资=' || COALESCE(OLD.应扣工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.实发工资 IS NOT NEW.实发工资 THEN '; 实发工资=' || COALESCE(OLD.实发工资, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(NEW.ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工编号 IS NOT NEW.员工编号 THEN '; 员工编号=' || COALESCE(NEW.员工编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工姓名 IS NOT NEW.员工姓名 THEN '; 员工姓名=' || COALESCE(NEW.员工姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(NEW.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.基本工资 IS NOT NEW.基本工资 THEN '; 基本工资=' || COALESCE(NEW.基本工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.职务津贴 IS NOT NEW.职务津贴 THEN '; 职务津贴=' || COALESCE(NEW.职务津贴, 'NULL') ELSE '' END
            || CASE WHEN OLD.工龄工资 IS NOT NEW.工龄工资 THEN '; 工龄工资=' || COALESCE(NEW.工龄工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.奖励总额 IS NOT NEW.奖励总额 THEN '; 奖励总额=' || COALESCE(NEW.奖励总额, 'NULL') ELSE '' END
            || CASE WHEN OLD.惩罚总额 IS NOT NEW.惩罚总额 THEN '; 惩罚总额=' || COALESCE(NEW.惩罚总额, 'NULL') ELSE '' END
            || CASE WHEN OLD.应发工资 IS NOT NEW.应发工资 THEN '; 应发工资=' || COALESCE(NEW.应发工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.代缴税款 IS NOT NEW.代缴税款 THEN '; 代缴税款=' || COALESCE(NEW.代缴税款, 'NULL') ELSE '' END
            || CASE WHEN OLD.医疗保险 IS NOT NEW.医疗保险 THEN '; 医疗保险=' || COALESCE(NEW.医疗保险, 'NULL') ELSE '' END
            || CASE WHEN OLD.养老保险 IS NOT NEW.养老保险 THEN '; 养老保险=' || COALESCE(NEW.养老保险, 'NULL') ELSE '' END
            || CASE WHEN OLD.住房公积金 IS NOT NEW.住房公积金 THEN '; 住房公积金=' || COALESCE(NEW.住房公积金, 'NULL') ELSE '' END
            || CASE WHEN OLD.失业保险 IS NOT NEW.失业保险 THEN '; 失业保险=' || COALESCE(NEW.失业保险, 'NULL') ELSE '' END
            || CASE WHEN OLD.应扣工资 IS NOT NEW.应扣工资 THEN '; 应扣工资=' || COALESCE(NEW.应扣工资, 'NULL') ELSE '' END
            || CASE WHEN OLD.实发工资 IS NOT NEW.实发工资 THEN '; 实发工资=' || COALESCE(NEW.实发工资, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_salary_delete AFTER DELETE ON 工资表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('工资表', '删除', OLD.ID, OLD.所属工资月份, OLD.员工编号,
            NULLIF(substr(COALESCE('; ID=' || OLD.ID, '')
            || COALESCE('; 员工编号=' || OLD.员工编号, '')
            || COALESCE('; 员工姓名=' || OLD.员工姓名, '')
            || COALESCE('; 所属工资月份=' || OLD.所属工资月份, '')
            || COALESCE('; 基本工资=' || OLD.基本工资, '')
            || COALESCE('; 职务津贴=' || OLD.职务津贴, '')
            || COALESCE('; 工龄工资=' || OLD.工龄工资, '')
            || COALESCE('; 奖励总额=' || OLD.奖励总额, '')
            || COALESCE('; 惩罚总额=' || OLD.惩罚总额, '')
            || COALESCE('; 应发工资=' || OLD.应发工资, '')
            || COALESCE('; 代缴税款=' || OLD.代缴税款, '')
            || COALESCE('; 医疗保险=' || OLD.医疗保险, '')
            || COALESCE('; 养老保险=' || OLD.养老保险, '')
            || COALESCE('; 住房公积金=' || OLD.住房公积金, '')
            || COALESCE('; 失业保险=' || OLD.失业保险, '')
            || COALESCE('; 应扣工资=' || OLD.应扣工资, '')
            || COALESCE('; 实发工资=' || OLD.实发工资, ''), 3), ''), NULL);
END;

CREATE TRIGGER history_attendance_insert AFTER INSERT ON 员工考勤表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工考勤表', '添加', NEW.ID, NEW.所属工资月份, NEW.员工编号, NULL,
            NULLIF(substr(COALESCE('; 员工编号=' || NEW.员工编号, '')
            || COALESCE('; 员工姓名=' || NEW.员工姓名, '')
            || COALESCE('; 所属工资月份=' || NEW.所属工资月份, '')
            || COALESCE('; 日期=' || NEW.日期, '')
            || COALESCE('; 考勤项目=' || NEW.考勤项目, '')
            || COALESCE('; 惩罚金额=' || NEW.惩罚金额, '')
            || COALESCE('; 备注=' || NEW.备注, '')
            || COALESCE('; ID=' || NEW.ID, ''), 3), ''));
END;

CREATE TRIGGER history_attendance_update AFTER UPDATE ON 员工考勤表
WHEN OLD.员工编号 IS NOT NEW.员工编号
   OR OLD.员工姓名 IS NOT NEW.员工姓名
   OR OLD.所属工资月份 IS NOT NEW.所属工资月份
   OR OLD.日期 IS NOT NEW.日期
   OR OLD.考勤项目 IS NOT NEW.考勤项目
   OR OLD.惩罚金额 IS NOT NEW.惩罚金额
   OR OLD.备注 IS NOT NEW.备注
   OR OLD.ID IS NOT NEW.ID
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工考勤表', '修改', NEW.ID, NEW.所属工资月份, NEW.员工编号,
            NULLIF(substr(CASE WHEN OLD.员工编号 IS NOT NEW.员工编号 THEN '; 员工编号=' || COALESCE(OLD.员工编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工姓名 IS NOT NEW.员工姓名 THEN '; 员工姓名=' || COALESCE(OLD.员工姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(OLD.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.日期 IS NOT NEW.日期 THEN '; 日期=' || COALESCE(OLD.日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.考勤项目 IS NOT NEW.考勤项目 THEN '; 考勤项目=' || COALESCE(OLD.考勤项目, 'NULL') ELSE '' END
            || CASE WHEN OLD.惩罚金额 IS NOT NEW.惩罚金额 THEN '; 惩罚金额=' || COALESCE(OLD.惩罚金额, 'NULL') ELSE '' END
            || CASE WHEN OLD.备注 IS NOT NEW.备注 THEN '; 备注=' || COALESCE(OLD.备注, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.员工编号 IS NOT NEW.员工编号 THEN '; 员工编号=' || COALESCE(NEW.员工编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工姓名 IS NOT NEW.员工姓名 THEN '; 员工姓名=' || COALESCE(NEW.员工姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(NEW.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.日期 IS NOT NEW.日期 THEN '; 日期=' || COALESCE(NEW.日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.考勤项目 IS NOT NEW.考勤项目 THEN '; 考勤项目=' || COALESCE(NEW.考勤项目, 'NULL') ELSE '' END
            || CASE WHEN OLD.惩罚金额 IS NOT NEW.惩罚金额 THEN '; 惩罚金额=' || COALESCE(NEW.惩罚金额, 'NULL') ELSE '' END
            || CASE WHEN OLD.备注 IS NOT NEW.备注 THEN '; 备注=' || COALESCE(NEW.备注, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(NEW.ID, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_attendance_delete AFTER DELETE ON 员工考勤表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工考勤表', '删除', OLD.ID, OLD.所属工资月份, OLD.员工编号,
            NULLIF(substr(COALESCE('; 员工编号=' || OLD.员工编号, '')
            || COALESCE('; 员工姓名=' || OLD.员工姓名, '')
            || COALESCE('; 所属工资月份=' || OLD.所属工资月份, '')
            || COALESCE('; 日期=' || OLD.日期, '')
            || COALESCE('; 考勤项目=' || OLD.考勤项目, '')
            || COALESCE('; 惩罚金额=' || OLD.惩罚金额, '')
            || COALESCE('; 备注=' || OLD.备注, '')
            || COALESCE('; ID=' || OLD.ID, ''), 3), ''), NULL);
END;

CREATE TRIGGER history_reward_insert AFTER INSERT ON 员工奖励表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工奖励表', '添加', NEW.ID, NEW.所属工资月份, NEW.员工编号, NULL,
            NULLIF(substr(COALESCE('; 员工编号=' || NEW.员工编号, '')
            || COALESCE('; 员工姓名=' || NEW.员工姓名, '')
            || COALESCE('; 所属工资月份=' || NEW.所属工资月份, '')
            || COALESCE('; 日期=' || NEW.日期, '')
            || COALESCE('; 奖励项目=' || NEW.奖励项目, '')
            || COALESCE('; 奖励金额=' || NEW.奖励金额, '')
            || COALESCE('; 备注=' || NEW.备注, '')
            || COALESCE('; ID=' || NEW.ID, ''), 3), ''));
END;

CREATE TRIGGER history_reward_update AFTER UPDATE ON 员工奖励表
WHEN OLD.员工编号 IS NOT NEW.员工编号
   OR OLD.员工姓名 IS NOT NEW.员工姓名
   OR OLD.所属工资月份 IS NOT NEW.所属工资月份
   OR OLD.日期 IS NOT NEW.日期
   OR OLD.奖励项目 IS NOT NEW.奖励项目
   OR OLD.奖励金额 IS NOT NEW.奖励金额
   OR OLD.备注 IS NOT NEW.备注
   OR OLD.ID IS NOT NEW.ID
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工奖励表', '修改', NEW.ID, NEW.所属工资月份, NEW.员工编号,
            NULLIF(substr(CASE WHEN OLD.员工编号 IS NOT NEW.员工编号 THEN '; 员工编号=' || COALESCE(OLD.员工编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工姓名 IS NOT NEW.员工姓名 THEN '; 员工姓名=' || COALESCE(OLD.员工姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(OLD.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.日期 IS NOT NEW.日期 THEN '; 日期=' || COALESCE(OLD.日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.奖励项目 IS NOT NEW.奖励项目 THEN '; 奖励项目=' || COALESCE(OLD.奖励项目, 'NULL') ELSE '' END
            || CASE WHEN OLD.奖励金额 IS NOT NEW.奖励金额 THEN '; 奖励金额=' || COALESCE(OLD.奖励金额, 'NULL') ELSE '' END
            || CASE WHEN OLD.备注 IS NOT NEW.备注 THEN '; 备注=' || COALESCE(OLD.备注, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.员工编号 IS NOT NEW.员工编号 THEN '; 员工编号=' || COALESCE(NEW.员工编号, 'NULL') ELSE '' END
            || CASE WHEN OLD.员工姓名 IS NOT NEW.员工姓名 THEN '; 员工姓名=' || COALESCE(NEW.员工姓名, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(NEW.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.日期 IS NOT NEW.日期 THEN '; 日期=' || COALESCE(NEW.日期, 'NULL') ELSE '' END
            || CASE WHEN OLD.奖励项目 IS NOT NEW.奖励项目 THEN '; 奖励项目=' || COALESCE(NEW.奖励项目, 'NULL') ELSE '' END
            || CASE WHEN OLD.奖励金额 IS NOT NEW.奖励金额 THEN '; 奖励金额=' || COALESCE(NEW.奖励金额, 'NULL') ELSE '' END
            || CASE WHEN OLD.备注 IS NOT NEW.备注 THEN '; 备注=' || COALESCE(NEW.备注, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(NEW.ID, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_reward_delete AFTER DELETE ON 员工奖励表
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('员工奖励表', '删除', OLD.ID, OLD.所属工资月份, OLD.员工编号,
            NULLIF(substr(COALESCE('; 员工编号=' || OLD.员工编号, '')
            || COALESCE('; 员工姓名=' || OLD.员工姓名, '')
            || COALESCE('; 所属工资月份=' || OLD.所属工资月份, '')
            || COALESCE('; 日期=' || OLD.日期, '')
            || COALESCE('; 奖励项目=' || OLD.奖励项目, '')
            || COALESCE('; 奖励金额=' || OLD.奖励金额, '')
            || COALESCE('; 备注=' || OLD.备注, '')
            || COALESCE('; ID=' || OLD.ID, ''), 3), ''), NULL);
END;

CREATE TRIGGER history_closing_insert AFTER INSERT ON 月份结账
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('月份结账', '添加', NEW.ID, NEW.所属工资月份, NULL, NULL,
            NULLIF(substr(COALESCE('; ID=' || NEW.ID, '')
            || COALESCE('; 所属工资月份=' || NEW.所属工资月份, '')
            || COALESCE('; 结账时间=' || NEW.结账时间, '')
            || COALESCE('; 结账人=' || NEW.结账人, '')
            || COALESCE('; 重开时间=' || NEW.重开时间, '')
            || COALESCE('; 重开人=' || NEW.重开人, '')
            || COALESCE('; 重开原因=' || NEW.重开原因, ''), 3), ''));
END;

CREATE TRIGGER history_closing_update AFTER UPDATE ON 月份结账
WHEN OLD.ID IS NOT NEW.ID
   OR OLD.所属工资月份 IS NOT NEW.所属工资月份
   OR OLD.结账时间 IS NOT NEW.结账时间
   OR OLD.结账人 IS NOT NEW.结账人
   OR OLD.重开时间 IS NOT NEW.重开时间
   OR OLD.重开人 IS NOT NEW.重开人
   OR OLD.重开原因 IS NOT NEW.重开原因
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('月份结账', '修改', NEW.ID, NEW.所属工资月份, NULL,
            NULLIF(substr(CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(OLD.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.结账时间 IS NOT NEW.结账时间 THEN '; 结账时间=' || COALESCE(OLD.结账时间, 'NULL') ELSE '' END
            || CASE WHEN OLD.结账人 IS NOT NEW.结账人 THEN '; 结账人=' || COALESCE(OLD.结账人, 'NULL') ELSE '' END
            || CASE WHEN OLD.重开时间 IS NOT NEW.重开时间 THEN '; 重开时间=' || COALESCE(OLD.重开时间, 'NULL') ELSE '' END
            || CASE WHEN OLD.重开人 IS NOT NEW.重开人 THEN '; 重开人=' || COALESCE(OLD.重开人, 'NULL') ELSE '' END
            || CASE WHEN OLD.重开原因 IS NOT NEW.重开原因 THEN '; 重开原因=' || COALESCE(OLD.重开原因, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(NEW.ID, 'NULL') ELSE '' END
            || CASE WHEN OLD.所属工资月份 IS NOT NEW.所属工资月份 THEN '; 所属工资月份=' || COALESCE(NEW.所属工资月份, 'NULL') ELSE '' END
            || CASE WHEN OLD.结账时间 IS NOT NEW.结账时间 THEN '; 结账时间=' || COALESCE(NEW.结账时间, 'NULL') ELSE '' END
            || CASE WHEN OLD.结账人 IS NOT NEW.结账人 THEN '; 结账人=' || COALESCE(NEW.结账人, 'NULL') ELSE '' END
            || CASE WHEN OLD.重开时间 IS NOT NEW.重开时间 THEN '; 重开时间=' || COALESCE(NEW.重开时间, 'NULL') ELSE '' END
            || CASE WHEN OLD.重开人 IS NOT NEW.重开人 THEN '; 重开人=' || COALESCE(NEW.重开人, 'NULL') ELSE '' END
            || CASE WHEN OLD.重开原因 IS NOT NEW.重开原因 THEN '; 重开原因=' || COALESCE(NEW.重开原因, 'NULL') ELSE '' END, 3), ''));
END;

CREATE TRIGGER history_closing_delete AFTER DELETE ON 月份结账
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('月份结账', '删除', OLD.ID, OLD.所属工资月份, NULL,
            NULLIF(substr(COALESCE('; ID=' || OLD.ID, '')
            || COALESCE('; 所属工资月份=' || OLD.所属工资月份, '')
            || COALESCE('; 结账时间=' || OLD.结账时间, '')
            || COALESCE('; 结账人=' || OLD.结账人, '')
            || COALESCE('; 重开时间=' || OLD.重开时间, '')
            || COALESCE('; 重开人=' || OLD.重开人, '')
            || COALESCE('; 重开原因=' || OLD.重开原因, ''), 3), ''), NULL);
END;

-- A closed month's records are neither added, changed nor deleted, nor taken over by a REPLACE,
-- which deletes the row whose key it takes without the delete triggers. SQLite's RAISE takes a
-- fixed text only; a JSON path error quotes the path it was given, so a path of the refusal's words
-- makes the error name the month. An update looks the old month up, and the new one only when it
-- moved: SQLite would build a temporary table for a list "IN (old, new)" at every row, which cost a
-- recalculation of a month more than all its other writing.
CREATE TRIGGER closed_month_salary_insert BEFORE INSERT ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL)
  OR EXISTS (SELECT 1 FROM 工资表 r JOIN 月份结账 c ON c.所属工资月份 = r.所属工资月份 AND c.重开时间 IS NULL
             WHERE r.ID = NEW.ID)
BEGIN
    SELECT json_extract('{}', ' ' || COALESCE((SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 工资表 WHERE ID = NEW.ID)) || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_salary_update BEFORE UPDATE ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
  OR (NEW.所属工资月份 IS NOT OLD.所属工资月份
      AND EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL))
  OR (NEW.ID IS NOT OLD.ID
      AND EXISTS (SELECT 1 FROM 工资表 r JOIN 月份结账 c ON c.所属工资月份 = r.所属工资月份 AND c.重开时间 IS NULL
             WHERE r.ID = NEW.ID))
BEGIN
    SELECT json_extract('{}', ' ' || COALESCE((SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 工资表 WHERE ID = NEW.ID)) || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_salary_delete BEFORE DELETE ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT json_extract('{}', ' ' || OLD.所属工资月份 || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_insert BEFORE INSERT ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL)
  OR EXISTS (SELECT 1 FROM 员工考勤表 r JOIN 月份结账 c ON c.所属工资月份 = r.所属工资月份 AND c.重开时间 IS NULL
             WHERE r.ID = NEW.ID)
BEGIN
    SELECT json_extract('{}', ' ' || COALESCE((SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 员工考勤表 WHERE ID = NEW.ID)) || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_update BEFORE UPDATE ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
  OR (NEW.所属工资月份 IS NOT OLD.所属工资月份
      AND EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL))
  OR (NEW.ID IS NOT OLD.ID
      AND EXISTS (SELECT 1 FROM 员工考勤表 r JOIN 月份结账 c ON c.所属工资月份 = r.所属工资月份 AND c.重开时间 IS NULL
             WHERE r.ID = NEW.ID))
BEGIN
    SELECT json_extract('{}', ' ' || COALESCE((SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 员工考勤表 WHERE ID = NEW.ID)) || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_delete BEFORE DELETE ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT json_extract('{}', ' ' || OLD.所属工资月份 || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_insert BEFORE INSERT ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL)
  OR EXISTS (SELECT 1 FROM 员工奖励表 r JOIN 月份结账 c ON c.所属工资月份 = r.所属工资月份 AND c.重开时间 IS NULL
             WHERE r.ID = NEW.ID)
BEGIN
    SELECT json_extract('{}', ' ' || COALESCE((SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 员工奖励表 WHERE ID = NEW.ID)) || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_update BEFORE UPDATE ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
  OR (NEW.所属工资月份 IS NOT OLD.所属工资月份
      AND EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL))
  OR (NEW.ID IS NOT OLD.ID
      AND EXISTS (SELECT 1 FROM 员工奖励表 r JOIN 月份结账 c ON c.所属工资月份 = r.所属工资月份 AND c.重开时间 IS NULL
             WHERE r.ID = NEW.ID))
BEGIN
    SELECT json_extract('{}', ' ' || COALESCE((SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL),
                                         (SELECT 所属工资月份 FROM 员工奖励表 WHERE ID = NEW.ID)) || ' 已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_delete BEFORE DELETE ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT json_extract('{}', ' ' || OLD.所属工资月份 || ' 已结账，不能修改。');
END;

-- A closing is added, and reopened once with a reason; nothing else changes 月份结账, so no month
-- is reopened without a word and its story stays whole. A REPLACE over a closing's key would delete
-- it without the delete trigger, so an insert takes no key that is there.
CREATE TRIGGER closing_insert BEFORE INSERT ON 月份结账
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE ID = NEW.ID)
  OR (NEW.重开时间 IS NOT NULL AND trim(COALESCE(NEW.重开原因, '')) = '')
BEGIN
    SELECT CASE WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE ID = NEW.ID)
                THEN RAISE(ABORT, '结账记录只能由结账和重新开账改变，不能修改或删除。')
                ELSE RAISE(ABORT, '请填写重新开账的原因。') END;
END;

CREATE TRIGGER closing_update BEFORE UPDATE ON 月份结账
WHEN NOT (OLD.重开时间 IS NULL AND NEW.重开时间 IS NOT NULL AND trim(COALESCE(NEW.重开原因, '')) <> ''
          AND NEW.ID IS OLD.ID AND NEW.所属工资月份 IS OLD.所属工资月份
          AND NEW.结账时间 IS OLD.结账时间 AND NEW.结账人 IS OLD.结账人)
BEGIN
    SELECT CASE WHEN OLD.重开时间 IS NULL AND NEW.重开时间 IS NOT NULL
                THEN RAISE(ABORT, '请填写重新开账的原因。')
                ELSE RAISE(ABORT, '结账记录只能由结账和重新开账改变，不能修改或删除。') END;
END;

CREATE TRIGGER closing_delete BEFORE DELETE ON 月份结账
BEGIN
    SELECT RAISE(ABORT, '结账记录只能由结账和重新开账改变，不能修改或删除。');
END;

-- The history is only ever added to. The one update it takes is the program connection's own
-- trigger naming the user of the row just written: a row without a user, the newest, the one the
-- connection's last insert wrote, nothing else of it changed. A statement can so name only a row it
-- wrote itself, as it could have written it with that name.
CREATE TRIGGER append_only_history_insert BEFORE INSERT ON 修改记录
WHEN EXISTS (SELECT 1 FROM 修改记录 WHERE ID = NEW.ID)
BEGIN
    SELECT RAISE(ABORT, '修改记录只能添加，不能修改或删除。');
END;

CREATE TRIGGER append_only_history_update BEFORE UPDATE ON 修改记录
WHEN NOT (OLD.用户 IS NULL
          AND OLD.ID = last_insert_rowid() AND OLD.ID = (SELECT max(ID) FROM 修改记录)
          AND NEW.ID IS OLD.ID AND NEW.时间 IS OLD.时间 AND NEW.表名 IS OLD.表名 AND NEW.操作 IS OLD.操作
          AND NEW.行键 IS OLD.行键 AND NEW.所属工资月份 IS OLD.所属工资月份 AND NEW.员工编号 IS OLD.员工编号
          AND NEW.旧值 IS OLD.旧值 AND NEW.新值 IS OLD.新值)
BEGIN
    SELECT RAISE(ABORT, '修改记录只能添加，不能修改或删除。');
END;

CREATE TRIGGER append_only_history_delete BEFORE DELETE ON 修改记录
BEGIN
    SELECT RAISE(ABORT, '修改记录只能添加，不能修改或删除。');
END;

-- The schema version this script creates, in a table of exactly one row. An older catalog is
-- brought here by the numbered migrations beside this script; this number goes up with each.
CREATE TABLE SchemaVersion (
    Version INTEGER NOT NULL
);
INSERT INTO SchemaVersion (Version) VALUES (8);
