DECLARE
  CURSOR c_staff (p_dept NUMBER, p_status VARCHAR2 DEFAULT 'A') IS
    SELECT emp_id, last_name, salary FROM employees WHERE dept_id = p_dept AND status = p_status ORDER BY emp_id;
  v_id NUMBER;
  v_name VARCHAR2(40);
  v_sal NUMBER;
  v_total NUMBER := 0;
BEGIN
  OPEN c_staff(:dept);
  LOOP
    FETCH c_staff INTO v_id, v_name, v_sal;
    EXIT WHEN c_staff%NOTFOUND OR c_staff%ROWCOUNT > 10;
    v_total := v_total + v_sal;
  END LOOP;
  CLOSE c_staff;
  FOR r IN (SELECT dept_id, dept_name FROM departments) LOOP
    v_total := v_total + r.dept_id + employee_count(r.dept_id);
  END LOOP;
  :text := v_total;
END;
