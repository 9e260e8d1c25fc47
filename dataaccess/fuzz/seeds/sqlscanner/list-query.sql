SELECT o.object_name, o.object_type
  FROM user_objects o
 WHERE o.object_type = :OBJECT_TYPE
   AND o.status = 'VALID' -- valid units only
 ORDER BY &order