CREATE OR REPLACE PACKAGE BODY p IS
  /* a body */
  PROCEDURE x(a IN NUMBER) IS
  BEGIN
    :out := a || 'it''s'; // done
  END;
END p;