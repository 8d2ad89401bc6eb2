-- Version 6 to 7: a user's rename that changes only the letter case is kept in the history; the
-- user names' collation ignores case, so the history compares them by their code points.
DROP TRIGGER history_user;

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

UPDATE SchemaVersion SET Version = 7;
