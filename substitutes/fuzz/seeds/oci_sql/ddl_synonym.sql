CREATE OR REPLACE SYNONYM staff FOR odb.employees
