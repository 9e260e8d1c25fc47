-- The demo schema's owner. Run as SYS.
CREATE USER odb IDENTIFIED BY qzvkrul;
