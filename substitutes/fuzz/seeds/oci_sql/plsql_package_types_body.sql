CREATE OR REPLACE PACKAGE BODY staff_api IS
  CURSOR paid (low NUMBER, high NUMBER := 1000000) RETURN employees%ROWTYPE IS
    SELECT * FROM employees WHERE salary BETWEEN low AND high ORDER BY emp_id;
  FUNCTION ids (low NUMBER) RETURN id_list IS
    l id_list := id_list();
  BEGIN
    FOR e IN paid(low) LOOP
      l.EXTEND;
      l(l.LAST) := e.emp_id;
    END LOOP;
    cache := l;
    RETURN l;
  END;
  PROCEDURE bump (p IN OUT pay) IS
  BEGIN
    p.amount := p.amount * 1.1;
  END;
END staff_api;
