CREATE OR REPLACE PACKAGE security_pkg IS
  FUNCTION checksum (p_text IN VARCHAR2) RETURN NUMBER;
END security_pkg;
/
