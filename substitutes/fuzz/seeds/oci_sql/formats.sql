SELECT TO_CHAR(salary, 'FM$99,990.00PR'), TO_CHAR(hire_date, 'FMDdspth "of" Month YYYY, IW'),
       TO_NUMBER('<1,234.5>', '9G999D9PR'), TO_CHAR(emp_id, 'RN'), TO_CHAR(salary / 7, '9.99EEEE'),
       TO_DATE('05.03.2024', 'FXDD.MM.YYYY')
  FROM employees
