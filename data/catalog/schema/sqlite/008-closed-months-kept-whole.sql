-- Version 7 to 8: nothing bypasses a closed month. SQLite's REPLACE deletes the row whose key it
-- takes without running the delete triggers, so an insert or an update that would take the key of
-- a closed month's record is refused before it runs. The refusal names the month: SQLite's RAISE
-- takes a fixed text only, but a JSON path error quotes the path it was given, so a path of the
-- refusal's words makes the error read "... 2026-11 已结账，不能修改。". 月份结账 changes only by
-- closing and reopening with a reason, and the history is only added to.
DROP TRIGGER closed_month_salary_insert;
DROP TRIGGER closed_month_salary_update;
DROP TRIGGER closed_month_salary_delete;
DROP TRIGGER closed_month_attendance_insert;
DROP TRIGGER closed_month_attendance_update;
DROP TRIGGER closed_month_attendance_delete;
DROP TRIGGER closed_month_reward_insert;
DROP TRIGGER closed_month_reward_update;
DROP TRIGGER closed_month_reward_delete;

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

UPDATE SchemaVersion SET Version = 8;
