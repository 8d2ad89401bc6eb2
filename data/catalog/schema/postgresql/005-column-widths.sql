-- Version 4 to 5: a text column the windows put no limit on takes any length, so that what the
-- operator typed is stored instead of refused in the server's words. The widths that remain are
-- those the windows keep to and the pair the roll-ups look records up by.
-- VIEW1 shows two of the columns and has to make way while they change.
DROP VIEW VIEW1;

ALTER TABLE 部门表
    ALTER COLUMN 部门编号 TYPE text,
    ALTER COLUMN 部门名称 TYPE text,
    ALTER COLUMN 部门主管 TYPE text;

ALTER TABLE 员工基本信息表
    ALTER COLUMN 性别 TYPE text,
    ALTER COLUMN 所属部门ID TYPE text,
    ALTER COLUMN 电话 TYPE text;

ALTER TABLE 工资表
    ALTER COLUMN 员工姓名 TYPE text;

ALTER TABLE 员工考勤表
    ALTER COLUMN 员工姓名 TYPE text,
    ALTER COLUMN 考勤项目 TYPE text,
    ALTER COLUMN 备注 TYPE text;

ALTER TABLE 员工奖励表
    ALTER COLUMN 员工姓名 TYPE text,
    ALTER COLUMN 奖励项目 TYPE text,
    ALTER COLUMN 备注 TYPE text;

CREATE VIEW VIEW1 AS
SELECT g.员工编号, g.员工姓名, e.所属部门ID AS 所属部门,
       g.ID, g.所属工资月份, g.基本工资, g.职务津贴, g.工龄工资, g.奖励总额, g.惩罚总额,
       g.应发工资, g.代缴税款, g.医疗保险, g.养老保险, g.住房公积金, g.失业保险, g.应扣工资, g.实发工资
FROM 工资表 g LEFT JOIN 员工基本信息表 e ON g.员工编号 = e.员工ID;

UPDATE SchemaVersion SET Version = 5;
