CREATE OR REPLACE PACKAGE BODY security_pkg IS
  FUNCTION checksum (p_text IN VARCHAR2) RETURN NUMBER IS
    v_sum NUMBER := 0;
  BEGIN
    FOR i IN 1 .. NVL(LENGTH(p_text), 0) LOOP
      v_sum := MOD(v_sum * 31 + ASCII(SUBSTR(p_text, i, 1)), 1000000007);
    END LOOP;
    RETURN v_sum;
  END checksum;
END security_pkg;
/
