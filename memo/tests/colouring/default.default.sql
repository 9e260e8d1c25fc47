a {b} c
select {open
still comment
close} from t 'line comment {x} y
"quoted {not comment}" and
HTTP://Upper.Case/x (http://not.url
1.2.3 12abc 1e5 BEGIN; BEGINS begin
mailto:x@y inside {mailto:z@w}
