DECLARE
  v_net NUMBER;
BEGIN
  v_net := payroll.net_salary(:gross) + payroll.c_tax_rate;
  payroll.pay_department(p_dept_id => :dept);
  IF hr_util.is_active(:id) THEN
    hr_util.move_employee(:id, 20);
  END IF;
  :text := v_net;
END;
