DECLARE
  x NUMBER := 0;
  q NUMBER;
  c NUMBER(6,2) := 9999.99;
  b BOOLEAN;
BEGIN
  FOR i IN -20..20 LOOP
    x := x + i / 1000 - 0.1 * i;
    q := x / (i * 0.25 + 0.1) + MOD(x, -0.3) / 7;
    c := c / 8 * -1.5;
    b := q / 3 >= x * 0.000000001;
    EXIT WHEN q > 9223372036854775807 / 0.5;
  END LOOP;
  q := 1 / 1048576 / 1E-20;
  IF b OR q <> 0 THEN DBMS_OUTPUT.PUT_LINE(x || ' ' || q || ' ' || c); END IF;
END;
