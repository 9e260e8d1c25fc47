SELECT Text
  FROM User_Source
 WHERE Name = :Name AND Type = :Type
 ORDER BY Line
