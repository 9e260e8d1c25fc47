CREATE OR REPLACE PACKAGE staff_api IS
  TYPE id_list IS TABLE OF NUMBER;
  TYPE pay IS RECORD (id NUMBER, amount NUMBER);
  cache id_list := id_list();
  CURSOR paid (low NUMBER, high NUMBER := 1000000) RETURN employees%ROWTYPE;
  FUNCTION ids (low NUMBER) RETURN id_list;
  PROCEDURE bump (p IN OUT pay);
END staff_api;
