-- Version 6 to 7: a user's rename that changes only the letter case is kept in the history; the
-- user names are citext, equal whatever their case, so the history compares them as text.
CREATE OR REPLACE FUNCTION karvelin_history_user() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 新值)
        SELECT karvelin_program_user(), 'tblUser', '添加', n.ID, NULL, NULL,
               NULLIF(concat_ws('; ', 'UserName=' || n.UserName,
                             CASE WHEN n.Password IS NOT NULL THEN 'password changed' END,
                             'UserID=' || n.UserID,
                             'UserLevel=' || n.UserLevel,
                             'ID=' || n.ID), '')
        FROM new_rows n;
    ELSIF TG_OP = 'DELETE' THEN
        INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值)
        SELECT karvelin_program_user(), 'tblUser', '删除', o.ID, NULL, NULL,
               NULLIF(concat_ws('; ', 'UserName=' || o.UserName,
                             'UserID=' || o.UserID,
                             'UserLevel=' || o.UserLevel,
                             'ID=' || o.ID), '')
        FROM old_rows o;
    ELSE
        INSERT INTO 修改记录 (用户, 表名, 操作, 行键, 所属工资月份, 员工编号, 旧值, 新值)
        SELECT karvelin_program_user(), 'tblUser',
               CASE WHEN o.ID IS NULL THEN '添加' WHEN n.ID IS NULL THEN '删除' ELSE '修改' END,
               COALESCE(n.ID, o.ID), NULL, NULL,
               NULLIF(concat_ws('; ', CASE WHEN CAST(o.UserName AS text) IS DISTINCT FROM CAST(n.UserName AS text) THEN 'UserName=' || COALESCE(CAST(o.UserName AS text), 'NULL') END,
                             CASE WHEN o.UserID IS DISTINCT FROM n.UserID THEN 'UserID=' || COALESCE(CAST(o.UserID AS text), 'NULL') END,
                             CASE WHEN o.UserLevel IS DISTINCT FROM n.UserLevel THEN 'UserLevel=' || COALESCE(CAST(o.UserLevel AS text), 'NULL') END,
                             CASE WHEN o.ID IS DISTINCT FROM n.ID THEN 'ID=' || COALESCE(CAST(o.ID AS text), 'NULL') END), ''),
               NULLIF(concat_ws('; ', CASE WHEN CAST(o.UserName AS text) IS DISTINCT FROM CAST(n.UserName AS text) THEN 'UserName=' || COALESCE(CAST(n.UserName AS text), 'NULL') END,
                             CASE WHEN o.Password IS DISTINCT FROM n.Password THEN 'password changed' END,
                             CASE WHEN o.UserID IS DISTINCT FROM n.UserID THEN 'UserID=' || COALESCE(CAST(n.UserID AS text), 'NULL') END,
                             CASE WHEN o.UserLevel IS DISTINCT FROM n.UserLevel THEN 'UserLevel=' || COALESCE(CAST(n.UserLevel AS text), 'NULL') END,
                             CASE WHEN o.ID IS DISTINCT FROM n.ID THEN 'ID=' || COALESCE(CAST(n.ID AS text), 'NULL') END), '')
        FROM old_rows o FULL JOIN new_rows n ON n.ID = o.ID
        WHERE o.ID IS NULL OR n.ID IS NULL
           OR CAST(o.UserName AS text) IS DISTINCT FROM CAST(n.UserName AS text)
           OR o.Password IS DISTINCT FROM n.Password
           OR o.UserID IS DISTINCT FROM n.UserID
           OR o.UserLevel IS DISTINCT FROM n.UserLevel
           OR o.ID IS DISTINCT FROM n.ID;
    END IF;
    RETURN NULL;
END
$$;

UPDATE SchemaVersion SET Version = 7;
