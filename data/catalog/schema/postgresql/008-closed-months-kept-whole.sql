-- Version 7 to 8: nothing bypasses a closed month or the history. TRUNCATE runs no row triggers,
-- so it is refused for the payroll's records, the closings and the history: a delete is checked
-- and kept as every other change. 月份结账 changes only by closing and reopening with a reason,
-- and the history is only added to.
-- Refuses the statement with the trigger's own text.
CREATE OR REPLACE FUNCTION karvelin_refuse_statement() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '%', TG_ARGV[0];
END
$$;

-- A closing is added, and reopened once with a reason; nothing else of it changes.
CREATE OR REPLACE FUNCTION karvelin_closing_changes() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.重开时间 IS NOT NULL AND btrim(COALESCE(NEW.重开原因, '')) = ''
       AND (TG_OP = 'INSERT' OR OLD.重开时间 IS NULL) THEN
        RAISE EXCEPTION '请填写重新开账的原因。';
    END IF;
    IF TG_OP = 'UPDATE' AND (OLD.重开时间 IS NOT NULL OR NEW.重开时间 IS NULL
                             OR NEW.ID IS DISTINCT FROM OLD.ID
                             OR NEW.所属工资月份 IS DISTINCT FROM OLD.所属工资月份
                             OR NEW.结账时间 IS DISTINCT FROM OLD.结账时间
                             OR NEW.结账人 IS DISTINCT FROM OLD.结账人) THEN
        RAISE EXCEPTION '结账记录只能由结账和重新开账改变，不能修改或删除。';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER closed_month_salary_truncate BEFORE TRUNCATE ON 工资表
    FOR EACH STATEMENT EXECUTE FUNCTION karvelin_refuse_statement('工资表 不能用 TRUNCATE 清空，请用 DELETE 删除记录。');
CREATE TRIGGER closed_month_attendance_truncate BEFORE TRUNCATE ON 员工考勤表
    FOR EACH STATEMENT EXECUTE FUNCTION karvelin_refuse_statement('员工考勤表 不能用 TRUNCATE 清空，请用 DELETE 删除记录。');
CREATE TRIGGER closed_month_reward_truncate BEFORE TRUNCATE ON 员工奖励表
    FOR EACH STATEMENT EXECUTE FUNCTION karvelin_refuse_statement('员工奖励表 不能用 TRUNCATE 清空，请用 DELETE 删除记录。');

CREATE TRIGGER closing_changes BEFORE INSERT OR UPDATE ON 月份结账
    FOR EACH ROW EXECUTE FUNCTION karvelin_closing_changes();
CREATE TRIGGER closing_delete BEFORE DELETE OR TRUNCATE ON 月份结账
    FOR EACH STATEMENT EXECUTE FUNCTION karvelin_refuse_statement('结账记录只能由结账和重新开账改变，不能修改或删除。');

CREATE TRIGGER append_only_history BEFORE UPDATE OR DELETE OR TRUNCATE ON 修改记录
    FOR EACH STATEMENT EXECUTE FUNCTION karvelin_refuse_statement('修改记录只能添加，不能修改或删除。');

UPDATE SchemaVersion SET Version = 8;
