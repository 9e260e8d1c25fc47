DECLARE
  l staff_api.id_list;
  p staff_api.pay;
  e staff_api.paid%ROWTYPE;
BEGIN
  l := staff_api.ids(1000);
  p.id := l(1);
  p.amount := 100;
  staff_api.bump(p);
  OPEN staff_api.paid(high => 5000, low => 0);
  FETCH staff_api.paid INTO e;
  CLOSE staff_api.paid;
  :text := l.COUNT || p.amount || e.last_name;
END;
