-- A report left unfinished: it does not compile.
CREATE OR REPLACE PROCEDURE department_report (p_dept_id IN NUMBER) IS
  v_count NUMBER;
BEGIN
  v_count := employee_count(p_dept_id)
  log_event('Department ' || p_dept_id || ' has ' || v_count || ' employees');
END department_report;
/
