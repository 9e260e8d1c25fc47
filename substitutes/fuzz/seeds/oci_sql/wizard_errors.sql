declare
  CURSOR Cur IS
    SELECT Line, Position, Text FROM User_Errors WHERE Name = :Name and Type = :Type ORDER BY Sequence;
begin
  OPEN :Errors FOR SELECT Line, Position, Text FROM User_Errors WHERE Name = :Name and Type = :Type;
end;
