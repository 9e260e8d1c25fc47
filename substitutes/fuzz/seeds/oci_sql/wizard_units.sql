SELECT   a.object_type, a.object_name, a.created, a.last_ddl_time
  FROM   user_objects a
 WHERE   a.object_type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE BODY')
   AND   a.status = 'VALID'
   AND   NOT EXISTS (SELECT 1 FROM user_source s
                      WHERE s.name = a.object_name AND s.type = a.object_type
                        AND s.line = 1 AND UPPER(s.text) LIKE '%WRAPPED%')
 ORDER BY a.object_type, a.object_name
