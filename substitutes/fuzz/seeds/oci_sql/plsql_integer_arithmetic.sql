DECLARE
  s PLS_INTEGER := 0;
  n NUMBER(4) := 9990;
  a NUMBER;
  b BOOLEAN;
BEGIN
  FOR i IN 1..50 LOOP
    s := s + MOD(i, 7) * 3 - 1;
    s := -(s - 100) * 2 + MOD(-s, 0);
    b := s + 1 > 2 * s;
    EXIT WHEN s >= 9223372036854775807 - 1;
  END LOOP;
  a := s * 9223372036854775807;
  n := n + MOD(a, -1) + 9;
  IF a IS NULL OR s <> 0 THEN DBMS_OUTPUT.PUT_LINE(s || ' ' || a); END IF;
END;
