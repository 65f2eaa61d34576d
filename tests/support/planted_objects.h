#pragma once
// What a role that may create in "public" (every role may, on a server
// upgraded from PostgreSQL 14 or older) can put there to be run inside
// other roles' statements, with their rights: an operator or a function of
// the name a statement uses whose argument types match better than the
// server's own, which the statement then resolves to.
//
// Planted, each as an SQL function (an aggregate for count, max, min, sum
// and string_agg) that notes it ran in a sequence of its own (which no
// rollback undoes) and then does what the server's own does:
//  * the operators = <> < <= > >= + - * / % || ~~ !~~ ~~* !~~* between any
//    two of smallint, integer, bigint, numeric, real, double precision,
//    boolean, text, citext, character varying and name, wherever no
//    operator of exactly those two types exists and the server's catalogue
//    takes the pair only through a cast (a double precision column against
//    an integer literal, a citext column against a text);
//  * the functions and aggregates the program's statements call (count,
//    max, min, sum, string_agg, btrim, upper, lower, length, replace,
//    format, convert_to, encode, md5, quote_ident, set_config,
//    current_setting, obj_description, col_description, format_type,
//    pg_get_expr, pg_encoding_to_char, to_regclass, to_regprocedure,
//    to_jsonb, unnest, array_to_string, aclexplode, generate_series, setval,
//    pg_get_serial_sequence, has_table_privilege, has_schema_privilege,
//    pg_has_role, like_escape and substr), each with every
//    text argument given each of those text types, every number argument
//    each of those number types, every argument of any type each of those
//    types, regrole and a row of pg_database, and every array argument an
//    array of one of them, one argument
//    more for a function that takes a variable number (format(text, text,
//    text)), wherever no function of exactly those types exists.
#include <QString>

namespace vk::test {

// Plants them in the database of `conninfo` as its role, which must be
// allowed to create in "public"; empty when done, else the server's words.
QString plantInPublic(const QString& conninfo);

// What `role` holds in the database of `conninfo`, what was planted among
// it, taken over by that administrator object by object, each by its name
// (ALTER … OWNER TO), where it stays: nothing of that role's outside the
// database moves. Empty when done, else the server's words.
QString takeOverPlanted(const QString& conninfo, const QString& role);

// Those that ran, each with how many times ("operator >=(double precision,
// integer) x602"), as the administrator of `conninfo` reads them; empty
// when none ran.
QString plantedThatRan(const QString& conninfo);

// A schema "x" of the role of `conninfo`, open to every role, whose
// operators = of two texts and of two names note each run (then compare as
// the server's own do), put ahead of "public" and pg_catalog on the path
// of the database `dbname`, which that role holds: what every session
// there resolves its names by unless it sets its own path at its login.
// Empty when done, else the server's words.
QString plantAheadOfTheCatalogue(const QString& conninfo, const QString& dbname);

// How many times they ran, as the administrator of `conninfo` reads them
// once the database's path is taken away ("0" when never); with what was
// planted in "public" (plantedThatRan) after a blank, where any of it ran.
QString plantedAheadThatRan(const QString& conninfo, const QString& dbname);

}  // namespace vk::test
