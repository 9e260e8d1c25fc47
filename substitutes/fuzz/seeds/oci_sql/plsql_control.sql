DECLARE
  v_total NUMBER := 0;
  v_name  employees.last_name%TYPE;
  c_limit CONSTANT PLS_INTEGER := 5;
  v_done  BOOLEAN := FALSE;
BEGIN
  <<outer>>
  FOR i IN 1..c_limit LOOP
    WHILE NOT v_done LOOP
      v_total := v_total + i * 2;
      v_done := v_total > 10;
    END LOOP;
    EXIT outer WHEN i > 3;
  END LOOP outer;
  IF v_total > 100 THEN v_name := 'big';
  ELSIF v_total IS NULL THEN NULL;
  ELSE SELECT last_name INTO v_name FROM employees WHERE emp_id = :id;
  END IF;
  UPDATE employees SET salary = salary WHERE dept_id = :dept;
  :text := v_name || SQL%ROWCOUNT;
  DBMS_OUTPUT.PUT_LINE(v_total);
END;
