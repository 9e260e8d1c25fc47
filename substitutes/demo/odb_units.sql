-- Stored units of the demo schema, readable. Run as ODB after odb_tables.sql.
CREATE OR REPLACE PROCEDURE log_event (p_text IN VARCHAR2) IS
BEGIN
  INSERT INTO audit_log (log_id, event_text)
  VALUES (audit_log_seq.NEXTVAL, SUBSTR(p_text, 1, 400));
END log_event;
/

CREATE OR REPLACE FUNCTION get_dept_name (p_dept_id IN NUMBER) RETURN VARCHAR2 IS
  v_name departments.dept_name%TYPE;
BEGIN
  SELECT dept_name INTO v_name FROM departments WHERE dept_id = p_dept_id;
  RETURN v_name;
EXCEPTION
  WHEN NO_DATA_FOUND THEN
    RETURN NULL;
END get_dept_name;
/

CREATE OR REPLACE FUNCTION employee_count (p_dept_id IN NUMBER DEFAULT NULL) RETURN NUMBER IS
  v_count NUMBER;
BEGIN
  SELECT COUNT(*) INTO v_count
    FROM employees
   WHERE status = 'A'
     AND (p_dept_id IS NULL OR dept_id = p_dept_id);
  RETURN v_count;
END employee_count;
/

CREATE OR REPLACE FUNCTION format_name (p_first IN VARCHAR2, p_last IN VARCHAR2) RETURN VARCHAR2 IS
BEGIN
  IF p_first IS NULL THEN
    RETURN UPPER(p_last);
  ELSE
    RETURN UPPER(p_last) || ', ' || INITCAP(p_first);
  END IF;
END format_name;
/

CREATE OR REPLACE FUNCTION days_employed (p_emp_id IN NUMBER) RETURN NUMBER IS
  v_hired DATE;
BEGIN
  SELECT hire_date INTO v_hired FROM employees WHERE emp_id = p_emp_id;
  RETURN TRUNC(SYSDATE - v_hired);
END days_employed;
/

CREATE OR REPLACE PROCEDURE hire_employee (
  p_first   IN  VARCHAR2,
  p_last    IN  VARCHAR2,
  p_dept_id IN  NUMBER,
  p_salary  IN  NUMBER,
  p_emp_id  OUT NUMBER
) IS
BEGIN
  SELECT employees_seq.NEXTVAL INTO p_emp_id FROM dual;
  INSERT INTO employees (emp_id, first_name, last_name, dept_id, salary)
  VALUES (p_emp_id, p_first, p_last, p_dept_id, p_salary);
  log_event('Hired ' || format_name(p_first, p_last));
END hire_employee;
/

CREATE OR REPLACE PROCEDURE raise_salary (p_emp_id IN NUMBER, p_percent IN NUMBER) IS
  v_old employees.salary%TYPE;
BEGIN
  SELECT salary INTO v_old FROM employees WHERE emp_id = p_emp_id FOR UPDATE;
  UPDATE employees SET salary = ROUND(salary * (1 + p_percent / 100), 2) WHERE emp_id = p_emp_id;
  INSERT INTO salary_history (emp_id, old_salary, new_salary)
  VALUES (p_emp_id, v_old, ROUND(v_old * (1 + p_percent / 100), 2));
END raise_salary;
/

CREATE OR REPLACE PROCEDURE fire_employee (p_emp_id IN NUMBER) IS
BEGIN
  UPDATE employees SET status = 'F' WHERE emp_id = p_emp_id;
  IF SQL%ROWCOUNT = 0 THEN
    RAISE_APPLICATION_ERROR(-20001, 'No employee ' || p_emp_id);
  END IF;
  log_event('Fired ' || p_emp_id);
END fire_employee;
/

CREATE OR REPLACE PROCEDURE archive_audit (p_days IN NUMBER DEFAULT 90) IS
  v_deleted NUMBER := 0;
BEGIN
  FOR r IN (SELECT log_id FROM audit_log WHERE logged_at < SYSDATE - p_days) LOOP
    DELETE FROM audit_log WHERE log_id = r.log_id;
    v_deleted := v_deleted + 1;
  END LOOP;
  log_event('Archived ' || v_deleted || ' audit rows');
END archive_audit;
/

CREATE OR REPLACE PACKAGE payroll IS
  c_tax_rate CONSTANT NUMBER := 0.18;
  FUNCTION net_salary (p_gross IN NUMBER) RETURN NUMBER;
  PROCEDURE pay_department (p_dept_id IN NUMBER);
END payroll;
/

CREATE OR REPLACE PACKAGE BODY payroll IS
  FUNCTION net_salary (p_gross IN NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN ROUND(p_gross * (1 - c_tax_rate), 2);
  END net_salary;

  PROCEDURE pay_department (p_dept_id IN NUMBER) IS
    CURSOR c_staff IS
      SELECT emp_id, salary FROM employees WHERE dept_id = p_dept_id AND status = 'A';
    v_total NUMBER := 0;
  BEGIN
    FOR r IN c_staff LOOP
      v_total := v_total + net_salary(r.salary);
    END LOOP;
    log_event('Department ' || p_dept_id || ' paid ' || TO_CHAR(v_total, 'FM999990.00'));
  END pay_department;
END payroll;
/

CREATE OR REPLACE PACKAGE hr_util IS
  FUNCTION is_active (p_emp_id IN NUMBER) RETURN BOOLEAN;
  PROCEDURE move_employee (p_emp_id IN NUMBER, p_dept_id IN NUMBER);
END hr_util;
/

CREATE OR REPLACE PACKAGE BODY hr_util IS
  FUNCTION is_active (p_emp_id IN NUMBER) RETURN BOOLEAN IS
    v_status employees.status%TYPE;
  BEGIN
    SELECT status INTO v_status FROM employees WHERE emp_id = p_emp_id;
    RETURN v_status = 'A';
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      RETURN FALSE;
  END is_active;

  PROCEDURE move_employee (p_emp_id IN NUMBER, p_dept_id IN NUMBER) IS
  BEGIN
    IF NOT is_active(p_emp_id) THEN
      RAISE_APPLICATION_ERROR(-20002, 'Employee ' || p_emp_id || ' is not active');
    END IF;
    UPDATE employees SET dept_id = p_dept_id WHERE emp_id = p_emp_id;
    log_event('Moved ' || p_emp_id || ' to ' || get_dept_name(p_dept_id));
  END move_employee;
END hr_util;
/

CREATE OR REPLACE PACKAGE security_pkg IS
  FUNCTION checksum (p_text IN VARCHAR2) RETURN NUMBER;
END security_pkg;
/

-- A report left unfinished: it does not compile.
CREATE OR REPLACE PROCEDURE department_report (p_dept_id IN NUMBER) IS
  v_count NUMBER;
BEGIN
  v_count := employee_count(p_dept_id)
  log_event('Department ' || p_dept_id || ' has ' || v_count || ' employees');
END department_report;
/
