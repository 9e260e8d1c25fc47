CREATE OR REPLACE PACKAGE payroll IS
  c_tax_rate CONSTANT NUMBER := 0.18;
  FUNCTION net_salary (p_gross IN NUMBER) RETURN NUMBER;
  PROCEDURE pay_department (p_dept_id IN NUMBER);
END payroll;
/
