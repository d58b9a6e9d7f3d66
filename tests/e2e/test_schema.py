"""Connection and schema management on the real library (both backends)."""
import json
import os
import re
import sqlite3

import pytest

import libketralpython

NOT_CONNECTED = "not connected: call DBConnexion first"
NO_SCHEMA = "no schema: call CreateTableSchema first"

# The tables of the schema (docs/storage.md describes each).
TABLES = {
    "schema_version", "subsystem", "device_function", "device_type", "device_type_system",
    "hardware_device", "functional_device", "device_system", "functional_device_function",
    "ip_info", "ip_alias", "port", "spare_port", "link_type", "link_type_member", "macro_link",
    "hw_board_cpnt", "board_cpnt", "micro_link", "boot_image", "history", "routing_table",
    "destination_table", "destination_device", "routing_switch", "database_state",
}

# Functions that need the schema: (method, arguments), and their answer on an
# empty schema.
UNWRITTEN = [
    ("CreateRoutingTable", ("sw01", 0)),
    ("CreateDestinationTable", ("sw01", 3)),
]
ON_EMPTY_SCHEMA = "{method}: no device named 'sw01'"


def raises_exactly(message):
    return pytest.raises(RuntimeError, match="^" + re.escape(message) + "$")


class TestConnection:
    @pytest.mark.sqlite_only
    def test_connect_creates_the_file_in_wal_mode(self, db, peek):
        assert peek("PRAGMA journal_mode") == [("wal",)]

    def test_memory_database_needs_no_file(self):
        ketral = libketralpython.KETRAL(":memory:", "", "")
        assert ketral.DBConnexion() == 0
        assert ketral.CreateTableSchema() == 0
        assert ketral.DBDeconnexion() == 0
        # A new connection is a new, empty in-memory database.
        ketral.DBConnexion()
        with raises_exactly(NO_SCHEMA):
            ketral.CreateRoutingTable("sw01", 0)

    def test_reconnect_finds_the_schema_again(self, db):
        db.CreateTableSchema()
        assert db.DBDeconnexion() == 0
        assert db.DBConnexion() == 0
        with raises_exactly(ON_EMPTY_SCHEMA.format(method="CreateRoutingTable")):
            db.CreateRoutingTable("sw01", 0)

    def test_disconnecting_twice_is_not_an_error(self, db):
        assert db.DBDeconnexion() == 0
        assert db.DBDeconnexion() == 0

    @pytest.mark.parametrize("method, args", [("CreateTableSchema", ()), ("DropTableSchema", ())] + UNWRITTEN)
    def test_calls_while_not_connected_are_refused(self, database, method, args):
        ketral = libketralpython.KETRAL(database, "", "")
        with raises_exactly(NOT_CONNECTED):
            getattr(ketral, method)(*args)

    def test_a_second_object_cannot_take_the_connection_to_another_database(self, db, database, tmp_path):
        db.CreateTableSchema()
        other = libketralpython.KETRAL(str(tmp_path / "other.sqlite"), "", "")
        with pytest.raises(RuntimeError) as refused:
            other.DBConnexion()
        assert re.fullmatch(r"DBConnexion: .* is open: call DBDeconnexion first to connect to another database",
                            str(refused.value)), str(refused.value)
        assert not (tmp_path / "other.sqlite").exists()
        # The first object still works on its own database; the same strings reconnect.
        with raises_exactly(ON_EMPTY_SCHEMA.format(method="CreateRoutingTable")):
            db.CreateRoutingTable("sw01", 0)
        assert db.DBConnexion() == 0
        assert db.DBDeconnexion() == 0
        assert other.DBConnexion() == 0

    def test_a_file_that_is_not_a_database_is_named(self, tmp_path):
        junk = tmp_path / "notes.txt"
        junk.write_bytes(b"not a database at all" * 200)
        with raises_exactly(f"DBConnexion: the database file is damaged or is not a database '{junk}'"):
            libketralpython.KETRAL(str(junk), "", "").DBConnexion()

    def test_a_missing_folder_is_named(self, tmp_path):
        path = tmp_path / "missing" / "config.sqlite"
        with raises_exactly(f"DBConnexion: cannot open the database file '{path}'"):
            libketralpython.KETRAL(str(path), "", "").DBConnexion()


    @pytest.mark.sqlite_only
    @pytest.mark.parametrize("given, scheme", [
        ("postgresql:ket:SECRET@localhost", "postgresql"),
        ("postgresql:/ket:SECRET@localhost/ketdb", "postgresql"),
        ("postgresql+psycopg2://ket:SECRET@localhost/ketdb", "postgresql+psycopg2"),
        ("mysql://ket:SECRET@localhost/ketdb", "mysql"),
        ("sqlite:config.db", "sqlite"),
    ])
    def test_a_text_that_begins_like_an_unsupported_url_is_refused_and_creates_no_file(
            self, tmp_path, monkeypatch, given, scheme):
        monkeypatch.chdir(tmp_path)
        with pytest.raises(RuntimeError) as raised:
            libketralpython.KETRAL(given, "ket", "SECRET").DBConnexion()
        message = str(raised.value)
        assert message.startswith(f"DBConnexion: a database beginning with '{scheme}:' is not a supported URL: "
                                  "give postgresql://")
        assert "SECRET" not in message and list(tmp_path.iterdir()) == []
        # The same name as a file of the current folder opens as one.
        assert libketralpython.KETRAL("./" + given.replace("/", "_"), "", "").DBConnexion() == 0

    @pytest.mark.sqlite_only
    @pytest.mark.parametrize("given", [" config.sqlite", "config.sqlite ", "\tpostgresql://h/db", "postgresql://h/db\n"])
    def test_blanks_around_the_database_are_refused(self, tmp_path, monkeypatch, given):
        monkeypatch.chdir(tmp_path)
        with raises_exactly("DBConnexion: the database begins or ends with a blank: give it without"):
            libketralpython.KETRAL(given, "", "").DBConnexion()
        assert list(tmp_path.iterdir()) == []

    @pytest.mark.sqlite_only
    def test_an_unreadable_postgresql_url_is_refused_without_its_pieces(self):
        with raises_exactly("DBConnexion: cannot connect to the PostgreSQL server: the PostgreSQL URL cannot be "
                            "read (invalid percent-encoded token)"):
            libketralpython.KETRAL("postgresql://h/db?password=SECRET%zz", "", "").DBConnexion()


class TestSchema:
    def test_create_twice_succeeds(self, db):
        assert db.CreateTableSchema() == 0
        assert db.CreateTableSchema() == 0

    def test_every_table_exists_with_the_version(self, db, peek, testdb):
        db.CreateTableSchema()
        assert testdb.table_names() == TABLES
        assert peek("SELECT version FROM schema_version") == [(4,)]

    def test_create_again_keeps_the_data(self, db, peek):
        db.CreateTableSchema()
        db.DBDeconnexion()
        peek("INSERT INTO device_function (function_name) VALUES ('DHCP')")
        db.DBConnexion()
        db.CreateTableSchema()
        assert peek("SELECT function_name FROM device_function") == [("DHCP",)]

    def test_drop_removes_every_table(self, db, testdb):
        db.CreateTableSchema()
        assert db.DropTableSchema() == 0
        assert testdb.table_names() == set()

    def test_drop_without_schema_succeeds(self, db):
        assert db.DropTableSchema() == 0

    @pytest.mark.parametrize("method, args", UNWRITTEN)
    def test_calls_follow_the_schema(self, db, method, args):
        call = getattr(db, method)
        with raises_exactly(NO_SCHEMA):
            call(*args)
        db.CreateTableSchema()
        with raises_exactly(ON_EMPTY_SCHEMA.format(method=method)):
            call(*args)
        db.DropTableSchema()
        with raises_exactly(NO_SCHEMA):
            call(*args)


def lists_of(db, name):
    row = json.loads(db.GetDeviceRow_devicename(name))
    return row["system_list"], row["function_list"]


# A plain SQL change, and the lists of sw01 and sw02 after it.
PLAIN_SQL_CHANGES = [
    ("INSERT INTO device_system (deviceid, systemid) VALUES (1, 2), (1, 1)", ("DAQ,TFC", ""), ("", "")),
    ("INSERT INTO functional_device_function (deviceid, functionid) VALUES (1, 1), (2, 1)", ("DAQ,TFC", "DHCP"),
     ("", "DHCP")),
    ("UPDATE subsystem SET system_name = 'ECS' WHERE systemid = 1", ("ECS,TFC", "DHCP"), ("", "DHCP")),
    ("UPDATE device_function SET function_name = 'BOOTP' WHERE functionid = 1", ("ECS,TFC", "BOOTP"),
     ("", "BOOTP")),
    ("UPDATE device_system SET deviceid = 2 WHERE systemid = 2", ("ECS", "BOOTP"), ("TFC", "BOOTP")),
    ("DELETE FROM functional_device_function WHERE deviceid = 1", ("ECS", ""), ("TFC", "BOOTP")),
]


def test_a_devices_lists_follow_changes_made_by_plain_sql(db, sql):
    db.CreateTableSchema()
    sql("INSERT INTO subsystem (system_name) VALUES ('DAQ'), ('TFC'); "
        "INSERT INTO device_function (function_name) VALUES ('DHCP'); "
        "INSERT INTO device_type (devicetype) VALUES ('SWITCH'); "
        "INSERT INTO functional_device (devicename, devicetypeid) VALUES ('sw01', 1), ('sw02', 1)")
    for change, sw01, sw02 in PLAIN_SQL_CHANGES:
        sql(change)
        assert (lists_of(db, "sw01"), lists_of(db, "sw02")) == (sw01, sw02), change


def test_a_version_2_database_keeps_its_routing_rows_and_gains_its_devices_lists(db, sql, peek, testdb):
    db.CreateTableSchema()
    if testdb.backend == "sqlite":  # SQLite keeps a column that a trigger names
        sql("".join(f"DROP TRIGGER {name}; " for name, in peek("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
    sql("INSERT INTO subsystem (system_name) VALUES ('DAQ'); "
        "INSERT INTO device_type (devicetype) VALUES ('SWITCH'); "
        "INSERT INTO functional_device (devicename, devicetypeid) VALUES ('sw01', 1); "
        "INSERT INTO device_system (deviceid, systemid) VALUES (1, 1); "
        "ALTER TABLE functional_device DROP COLUMN system_list; "
        "ALTER TABLE functional_device DROP COLUMN function_list; "
        "DROP TABLE routing_table; "
        "CREATE TABLE routing_table (routeid INTEGER PRIMARY KEY, switchid INTEGER NOT NULL, "
        "destinationid INTEGER NOT NULL, portid INTEGER NOT NULL, nbr_links INTEGER NOT NULL, "
        "UNIQUE (switchid, destinationid, portid)); "
        "CREATE INDEX routing_table_destination_idx ON routing_table (destinationid); "
        "INSERT INTO routing_table VALUES (1, 7, 9, 3, 2), (2, 7, 5, 4, 1), (3, 6, 9, 8, 1); "
        "UPDATE schema_version SET version = 2")
    assert db.CreateTableSchema() == 0
    assert peek("SELECT * FROM routing_table ORDER BY 1, 2, 3") == [(6, 9, 8, 1), (7, 5, 4, 1), (7, 9, 3, 2)]
    # The new key holds: a second row for (switch, destination, port) is refused.
    with pytest.raises(Exception, match="(?i)unique|duplicate"):
        sql("INSERT INTO routing_table VALUES (7, 5, 4, 3)")
    assert lists_of(db, "sw01") == ("DAQ", "")
    sql("INSERT INTO device_function (function_name) VALUES ('DHCP'); "
        "INSERT INTO functional_device_function (deviceid, functionid) VALUES (1, 1)")
    assert lists_of(db, "sw01") == ("DAQ", "DHCP")


@pytest.mark.sqlite_only
def test_a_version_1_database_upgrades_and_takes_its_stored_tables_as_stale(db_path, peek):
    dump = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "schema_v1.sql")
    with sqlite3.connect(db_path) as conn, open(dump) as script:
        conn.executescript(script.read())
    kt = libketralpython.KETRAL(db_path, "", "")
    kt.DBConnexion()
    with raises_exactly("old schema (version 1): call CreateTableSchema to upgrade it"):
        kt.GetDeviceNamesPerType("BOARD")
    assert kt.CreateTableSchema() == 0
    assert peek("SELECT version FROM schema_version") == [(4,)]
    assert peek("SELECT * FROM routing_table") == [(3, 1, 3, 1), (3, 2, 4, 1)]
    assert list(kt.GetDeviceNamesPerType("BOARD")) == ["ro1", "ro2"]
    # The tables stored before the upgrade are stale: the first reader builds them again, with their limit.
    stale = "SELECT COUNT(*) FROM {0} t WHERE t.network < (SELECT network FROM database_state)"
    assert peek(stale.format("routing_switch")) == [(1,)] and peek(stale.format("destination_device")) == [(1,)]
    assert list(kt.GetDestinationNamePerDevPort("ro1", "0", "")) == ["ro2"]
    assert peek(stale.format("destination_device")) == [(0,)]
    assert peek("SELECT max_links FROM destination_device") == [(2,)]
    # Writes count as they should from then on.
    assert kt.SwapTwoDevices("ro1", "SP1", "upgraded").startswith("Successful update")
    assert peek("SELECT serialnb FROM hardware_device h JOIN functional_device d ON d.serialid = h.serialid "
                "WHERE d.devicename = 'ro1'") == [("SP1",)]
