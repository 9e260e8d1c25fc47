DECLARE
  v fz_list := fz_list(4, 5, 6);
  w fz_list;
  p fz_pt := fz_pt(1, 'a');
  s NUMBER;
BEGIN
  v.DELETE(2);
  SELECT SUM(column_value) INTO s FROM TABLE(v) WHERE column_value > 0;
  SELECT CAST(v AS fz_list) INTO w FROM dual;
  SELECT fz_pt(x + 1, y) INTO p FROM TABLE(CAST(NULL AS fz_list)) t, (SELECT p.x x, p.y y FROM dual);
END;
