-- Version 5 to 6: months can be closed, and every change of the payroll, the employees, the
-- departments and the users is kept in a history, both by triggers, so that they hold for every
-- copy of the program and for statements from outside it.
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
WHEN OLD.UserName IS NOT NEW.UserName
   OR OLD.Password IS NOT NEW.Password
   OR OLD.UserID IS NOT NEW.UserID
   OR OLD.UserLevel IS NOT NEW.UserLevel
   OR OLD.ID IS NOT NEW.ID
BEGIN
    INSERT INTO 修改记录 (表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
    VALUES ('tblUser', '修改', NEW.ID, NULL, NULL,
            NULLIF(substr(CASE WHEN OLD.UserName IS NOT NEW.UserName THEN '; UserName=' || COALESCE(OLD.UserName, 'NULL') ELSE '' END
            || CASE WHEN OLD.UserID IS NOT NEW.UserID THEN '; UserID=' || COALESCE(OLD.UserID, 'NULL') ELSE '' END
            || CASE WHEN OLD.UserLevel IS NOT NEW.UserLevel THEN '; UserLevel=' || COALESCE(OLD.UserLevel, 'NULL') ELSE '' END
            || CASE WHEN OLD.ID IS NOT NEW.ID THEN '; ID=' || COALESCE(OLD.ID, 'NULL') ELSE '' END, 3), ''),
            NULLIF(substr(CASE WHEN OLD.UserName IS NOT NEW.UserName THEN '; UserName=' || COALESCE(NEW.UserName, 'NULL') ELSE '' END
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

CREATE TRIGGER closed_month_salary_insert BEFORE INSERT ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_salary_update BEFORE UPDATE ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 IN (OLD.所属工资月份, NEW.所属工资月份)
             AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_salary_delete BEFORE DELETE ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_insert BEFORE INSERT ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_update BEFORE UPDATE ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 IN (OLD.所属工资月份, NEW.所属工资月份)
             AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_delete BEFORE DELETE ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_insert BEFORE INSERT ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_update BEFORE UPDATE ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 IN (OLD.所属工资月份, NEW.所属工资月份)
             AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_delete BEFORE DELETE ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;


UPDATE SchemaVersion SET Version = 6;
