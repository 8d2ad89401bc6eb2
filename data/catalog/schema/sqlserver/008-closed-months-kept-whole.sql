-- Version 7 to 8: 月份结账 changes only by closing and reopening with a reason, and the history is
-- only added to. SQL Server runs no trigger for TRUNCATE, which takes the right to alter the table.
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

UPDATE SchemaVersion SET Version = 8;
