-- Version 6 to 7: a user's rename that changes only the letter case is kept in the history, and an
-- update of a salary, attendance or reward record checks the closed months without a list.
DROP TRIGGER history_user_update;
DROP TRIGGER closed_month_salary_update;
DROP TRIGGER closed_month_attendance_update;
DROP TRIGGER closed_month_reward_update;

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

-- An update looks the old month up, and the new one only when it moved: SQLite would build a
-- temporary table for a list "IN (old, new)" at every row, which cost a recalculation of a month
-- more than all its other writing.
CREATE TRIGGER closed_month_salary_update BEFORE UPDATE ON 工资表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
  OR (NEW.所属工资月份 IS NOT OLD.所属工资月份
      AND EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL))
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_attendance_update BEFORE UPDATE ON 员工考勤表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
  OR (NEW.所属工资月份 IS NOT OLD.所属工资月份
      AND EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL))
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

CREATE TRIGGER closed_month_reward_update BEFORE UPDATE ON 员工奖励表
WHEN EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = OLD.所属工资月份 AND 重开时间 IS NULL)
  OR (NEW.所属工资月份 IS NOT OLD.所属工资月份
      AND EXISTS (SELECT 1 FROM 月份结账 WHERE 所属工资月份 = NEW.所属工资月份 AND 重开时间 IS NULL))
BEGIN
    SELECT RAISE(ABORT, '已结账，不能修改。');
END;

UPDATE SchemaVersion SET Version = 7;
