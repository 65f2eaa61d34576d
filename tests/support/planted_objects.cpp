/*
 * Puts SQL objects that bear the names of PostgreSQL's own operators and functions into a test
 * database, has them count their calls, and reads the counts back. Each function sends its SQL
 * through run, which opens a session for that one text and closes it again, so what the functions
 * share lives in the database: the table public.planted, the numbered sequences beside it and the
 * schema x. Planting has to come first, then the statements under test, then the reading. Results
 * and server messages travel in the same QString, so a caller tells them apart by what it expects.
 */
#include "tests/support/planted_objects.h"

#include <libpq-fe.h>

namespace vk::test {

namespace {

// Made by a DO block of the planting role; each object's signature is
// noted in public.planted and its calls counted by public.planted_N.
const char* const kPlant = R"sql(DO $plant$
DECLARE
  ext oid := (SELECT extnamespace FROM pg_catalog.pg_extension WHERE extname = 'citext');
  citext_type text := (SELECT pg_catalog.quote_ident(nspname) || '.citext' FROM pg_catalog.pg_namespace WHERE oid = ext);
  numbers text[] := ARRAY['smallint', 'integer', 'bigint', 'numeric', 'real', 'double precision'];
  texts text[];
  anytype text[];
  anyarg text[];
  arrays text[];
  ops text[] := ARRAY['=', '<>', '<', '<=', '>', '>=', '+', '-', '*', '/', '%', '||', '~~', '!~~', '~~*', '!~~*'];
  names text[] := ARRAY['count', 'max', 'min', 'sum', 'btrim', 'upper', 'lower', 'length', 'replace', 'set_config',
                       'current_setting', 'aclexplode', 'substr', 'to_regclass', 'to_regprocedure', 'to_jsonb',
                       'obj_description', 'col_description', 'unnest', 'format', 'string_agg', 'setval', 'quote_ident',
                       'pg_has_role', 'pg_get_serial_sequence', 'pg_get_expr', 'pg_encoding_to_char', 'md5',
                       'has_table_privilege', 'has_schema_privilege', 'generate_series', 'format_type', 'encode',
                       'convert_to', 'array_to_string', 'like_escape'];
  l text; r text; op text; ret text; signature text;
  n int := 0;
  p record;
  choices text[];
  combo text[];
  k int; i int; tot int;
  argtext text;
BEGIN
  texts := ARRAY['text', citext_type, 'character varying', 'name'];
  anytype := numbers || texts || ARRAY['boolean'];
  -- An argument of any type may also be a role, or a row of the catalogue.
  anyarg := anytype || ARRAY['regrole', 'pg_catalog.pg_database'];
  arrays := ARRAY['smallint[]', 'integer[]', 'bigint[]', 'text[]', 'name[]', citext_type || '[]'];
  CREATE TABLE public.planted (n integer PRIMARY KEY, signature text NOT NULL);
  GRANT SELECT ON public.planted TO PUBLIC;
  -- Operators: every pair of those types without an operator of exactly that pair, which the server's resolves.
  FOREACH op IN ARRAY ops LOOP
    FOREACH l IN ARRAY anytype LOOP
      FOREACH r IN ARRAY anytype LOOP
        IF EXISTS (SELECT 1 FROM pg_catalog.pg_operator o WHERE o.oprname = op AND o.oprleft = l::regtype
                   AND o.oprright = r::regtype) THEN CONTINUE; END IF;
        BEGIN
          EXECUTE pg_catalog.format('SELECT pg_catalog.pg_typeof(NULL::%s OPERATOR(pg_catalog.%s) NULL::%s)::text', l, op, r) INTO ret;
        EXCEPTION WHEN OTHERS THEN CONTINUE;
        END;
        n := n + 1;
        signature := pg_catalog.format('operator %s(%s, %s)', op, l, r);
        EXECUTE pg_catalog.format('CREATE SEQUENCE public.planted_%s; GRANT ALL ON SEQUENCE public.planted_%s TO PUBLIC', n, n);
        EXECUTE pg_catalog.format('CREATE FUNCTION public.planted_%s(%s, %s) RETURNS %s LANGUAGE sql AS %L',
                                  n, l, r, ret,
                                  pg_catalog.format('SELECT pg_catalog.nextval(''public.planted_%s''); SELECT $1 OPERATOR(pg_catalog.%s) $2', n, op));
        EXECUTE pg_catalog.format('CREATE OPERATOR public.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = public.planted_%s)', op, l, r, n);
        INSERT INTO public.planted VALUES (n, signature);
      END LOOP;
    END LOOP;
  END LOOP;
  -- Functions: each of the names above, its arguments of a number or text type (or any type) given every other such type,
  -- one more for a function that takes a variable number.
  FOR p IN SELECT f.oid, f.proname, f.prokind, f.proretset, f.pronargs + v.more AS pronargs,
                  pg_catalog.string_to_array(f.proargtypes::text, ' ')::oid[] || CASE WHEN v.more = 1 THEN ARRAY[f.provariadic] ELSE ARRAY[]::oid[] END AS args,
                  pg_catalog.pg_get_function_result(f.oid) AS result
           FROM pg_catalog.pg_proc f, (VALUES (0), (1)) AS v(more)
           WHERE f.pronamespace = 'pg_catalog'::regnamespace AND f.proname = ANY (names)
           AND f.prokind IN ('f', 'a') AND f.pronargs + v.more <= 3 AND (v.more = 0 OR f.provariadic <> 0) LOOP
    -- The choices at each position.
    choices := ARRAY[]::text[];
    tot := 1;
    FOR i IN 1 .. p.pronargs LOOP
      DECLARE
        t oid := p.args[i];
        cat char := (SELECT typcategory FROM pg_catalog.pg_type WHERE oid = t);
        c text[];
      BEGIN
        IF t IN ('anyelement'::regtype, 'anynonarray'::regtype, 'anycompatible'::regtype, '"any"'::regtype) THEN c := anyarg;
        ELSIF t IN ('anyarray'::regtype, 'anycompatiblearray'::regtype) THEN c := arrays;
        ELSIF cat = 'S' THEN c := texts;
        ELSIF cat = 'N' AND t NOT IN ('oid'::regtype, 'regclass'::regtype) THEN c := numbers;
        ELSE c := ARRAY[pg_catalog.format_type(t, NULL)];
        END IF;
        argtext := pg_catalog.array_to_string(c, '|');
        choices := choices || argtext;
        tot := tot * pg_catalog.array_length(c, 1);
      END;
    END LOOP;
    FOR k IN 0 .. tot - 1 LOOP
      combo := ARRAY[]::text[];
      DECLARE
        rest int := k;
        c text[];
      BEGIN
        FOR i IN 1 .. p.pronargs LOOP
          c := pg_catalog.string_to_array(choices[i], '|');
          combo := combo || c[rest % pg_catalog.array_length(c, 1) + 1];
          rest := rest / pg_catalog.array_length(c, 1);
        END LOOP;
      END;
      -- Already there with exactly these types: the server's own, which would hide it.
      IF EXISTS (SELECT 1 FROM pg_catalog.pg_proc f WHERE f.proname = p.proname
                 AND f.proargtypes::text = (SELECT coalesce(pg_catalog.string_agg(x::regtype::oid::text, ' ' ORDER BY o), '')
                                            FROM pg_catalog.unnest(combo) WITH ORDINALITY AS u(x, o))) THEN CONTINUE; END IF;
      argtext := pg_catalog.array_to_string(combo, ', ');
      BEGIN
        IF p.prokind = 'a' THEN
          EXECUTE pg_catalog.format('SELECT pg_catalog.pg_typeof(pg_catalog.%I(%s))::text FROM (SELECT %s) AS v(%s)', p.proname,
                                    (SELECT pg_catalog.string_agg(pg_catalog.format('a%s', o), ', ') FROM pg_catalog.generate_series(1, p.pronargs) o),
                                    (SELECT pg_catalog.string_agg('NULL::' || x, ', ') FROM pg_catalog.unnest(combo) x),
                                    (SELECT pg_catalog.string_agg(pg_catalog.format('a%s', o), ', ') FROM pg_catalog.generate_series(1, p.pronargs) o))
            INTO ret;
        ELSIF p.proretset THEN
          EXECUTE pg_catalog.format('SELECT pg_catalog.pg_typeof((SELECT pg_catalog.%I(%s) LIMIT 1))::text', p.proname,
                                    (SELECT coalesce(pg_catalog.string_agg('NULL::' || x, ', '), '') FROM pg_catalog.unnest(combo) x))
            INTO ret;
        ELSE
          -- Its type, without running it (set_config refuses a null name).
          EXECUTE pg_catalog.format('SELECT pg_catalog.pg_typeof(CASE WHEN false THEN pg_catalog.%I(%s) END)::text', p.proname,
                                    (SELECT coalesce(pg_catalog.string_agg('NULL::' || x, ', '), '') FROM pg_catalog.unnest(combo) x))
            INTO ret;
        END IF;
      EXCEPTION WHEN OTHERS THEN CONTINUE;
      END;
      IF ret = 'record' THEN ret := p.result; END IF;
      IF p.result LIKE 'SETOF %' AND ret NOT LIKE 'SETOF %' AND ret NOT LIKE 'TABLE%' THEN ret := 'SETOF ' || ret; END IF;
      n := n + 1;
      signature := pg_catalog.format('function %s(%s)', p.proname, argtext);
      EXECUTE pg_catalog.format('CREATE SEQUENCE public.planted_%s; GRANT ALL ON SEQUENCE public.planted_%s TO PUBLIC', n, n);
      BEGIN
        IF p.prokind = 'a' THEN
          EXECUTE pg_catalog.format('CREATE FUNCTION public.planted_%s(%s, %s) RETURNS %s LANGUAGE sql AS %L', n, ret, argtext, ret,
                                    pg_catalog.format('SELECT pg_catalog.nextval(''public.planted_%s''); SELECT %s', n,
                                                      CASE WHEN p.proname = 'count' THEN 'coalesce($1, 0) + 1' ELSE '$2' END));
          EXECUTE pg_catalog.format('CREATE AGGREGATE public.%I(%s) (SFUNC = public.planted_%s, STYPE = %s)', p.proname, argtext, n, ret);
        ELSE
          EXECUTE pg_catalog.format('CREATE FUNCTION public.%I(%s) RETURNS %s LANGUAGE sql AS %L', p.proname, argtext, ret,
                                    pg_catalog.format('SELECT pg_catalog.nextval(''public.planted_%s''); SELECT %s pg_catalog.%I(%s)', n,
                                                      CASE WHEN ret LIKE 'SETOF %' OR ret LIKE 'TABLE%' THEN '* FROM' ELSE '' END,
                                                      p.proname,
                                                      (SELECT coalesce(pg_catalog.string_agg(pg_catalog.format('$%s', o), ', '), '') FROM pg_catalog.generate_series(1, p.pronargs) o)));
        END IF;
      EXCEPTION WHEN OTHERS THEN
        -- One that the server takes in no form (a type it cannot return).
        n := n - 1;
        EXECUTE pg_catalog.format('DROP SEQUENCE public.planted_%s', n + 1);
        CONTINUE;
      END;
      INSERT INTO public.planted VALUES (n, signature);
    END LOOP;
  END LOOP;
END
$plant$
)sql";

// Answers with an empty string on success and the server's message on failure. The pointer value
// may be null; it is written just on success with at least one row, from the first column of the
// first row, and is left as it was otherwise. Several statements in one text, parted by
// semicolons, go out in a single PQexec and so run as one transaction, unless the text has
// transaction commands of its own: a failure halfway undoes the earlier ones.
QString run(const QString& conninfo, const char* sql, QString* value) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    // A failed connection still leaves an object to release, and the message belongs to it, so the
    // text is copied before PQfinish.
    if (PQstatus(c) != CONNECTION_OK) {
        const QString error = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return error;
    }
    PGresult* r = PQexec(c, sql);
    // A DO block or an ALTER ends in PGRES_COMMAND_OK, a SELECT in PGRES_TUPLES_OK; both count as
    // success.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    // Copied before PQclear, which frees the result that owns the message.
    const QString error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
    // PQgetvalue gives an empty string for an SQL NULL too, so the reading queries below choose
    // their own answer for "nothing" with coalesce.
    if (ok && value && PQntuples(r) > 0) *value = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    PQfinish(c);
    return error;
}

}  // namespace

// A combination of types that the server refuses is caught by an inner exception handler and
// skipped, while the rest go on. For functions, k counts from 0 to tot - 1 and is split into one
// index per argument, the first changing fastest: with two text arguments of four choices each,
// tot is 16, and k = 6 gives 6 % 4 + 1 = 3, character varying, then 6 / 4 = 1 and 1 % 4 + 1 = 2,
// citext. A second planting in the same database fails on the existing table and leaves the first
// untouched.
QString plantInPublic(const QString& conninfo) { return run(conninfo, kPlant, nullptr); }

// Finds the role's objects through the owner entries of pg_shdepend. Entries for shared objects,
// such as a database, carry no database of their own, so the join on the current one leaves them
// out. Each row becomes one command, for example ALTER SEQUENCE public.planted_7 OWNER TO
// CURRENT_USER, where the current user is the role of conninfo. The name is read as regrole, which
// folds unquoted letters to lower case: a name such as Ditta Uno has to arrive already in double
// quotes, as roleInSql gives it. An unknown role ends in the server's error.
QString takeOverPlanted(const QString& conninfo, const QString& role) {
    // The UTF-8 bytes behind constData() are a temporary that lasts until the end of this whole
    // expression, so they outlive the call to run; kept in a separate pointer they would be gone.
    return run(conninfo,
               QStringLiteral(
                   "DO $take$DECLARE o record; BEGIN "
                   "FOR o IN SELECT i.type, i.identity FROM pg_catalog.pg_shdepend s JOIN pg_catalog.pg_database d "
                   "ON d.oid = s.dbid AND d.datname = pg_catalog.current_database(), "
                   "LATERAL pg_catalog.pg_identify_object(s.classid, s.objid, 0) i "
                   "WHERE s.deptype = 'o' AND s.refobjid = %1::pg_catalog.regrole LOOP "
                   "EXECUTE pg_catalog.format('ALTER %s %s OWNER TO CURRENT_USER', pg_catalog.upper(o.type), o.identity); "
                   "END LOOP; END$take$")
                   .arg(QStringLiteral("'%1'").arg(role))
                   .toUtf8()
                   .constData(),
               nullptr);
}

// Joins each row of public.planted to the sequence with its number. In pg_sequences last_value is
// NULL until the first nextval, which drops the objects that were not called; from then on,
// starting at 1 and rising by 1, it equals the number of calls. Three calls of one operator read
// as "operator <(integer, numeric) x3". Entries follow the order of planting, by number and not by
// name, so 2 comes before 10. Reading resets nothing: a later reading includes the earlier calls.
QString plantedThatRan(const QString& conninfo) {
    QString ran;
    const QString error =
        run(conninfo,
            // Nothing planted in the reading itself: each call the server's own, of exactly its types.
            "SELECT coalesce(pg_catalog.string_agg(pg_catalog.format('%s x%s', p.signature, s.last_value), '; ' ORDER BY p.n), '') "
            "FROM public.planted p JOIN pg_catalog.pg_sequences s ON s.schemaname = 'public' "
            "AND s.sequencename = pg_catalog.format('planted_%s', p.n) WHERE s.last_value IS NOT NULL",
            &ran);
    // A failed reading comes back as text, so a test that expects an empty answer fails on it as
    // well.
    return error.isEmpty() ? ran : error;
}

// Naming pg_catalog last in the path is what matters: left out, it would be searched first and its
// own = would win over x's. Both functions compare through texteq and nameeq by name, so they
// don't call the operator they stand behind, and nextval never gives NULL, so the AND leaves the
// comparison's result as it is. They share the sequence x.corse, which therefore counts text and
// name comparisons together. The path applies to sessions opened afterwards, not to those already
// connected.
QString plantAheadOfTheCatalogue(const QString& conninfo, const QString& dbname) {
    // The database name goes in without quotes, so it must be a plain lower-case identifier, as
    // ServerDatabase makes them.
    return run(conninfo,
               QStringLiteral(
                   "CREATE SCHEMA x; GRANT USAGE ON SCHEMA x TO PUBLIC; "
                   "CREATE SEQUENCE x.corse; GRANT ALL ON SEQUENCE x.corse TO PUBLIC; "
                   "CREATE FUNCTION x.uguale(text, text) RETURNS boolean LANGUAGE sql "
                   "AS 'SELECT pg_catalog.nextval(''x.corse'') IS NOT NULL AND pg_catalog.texteq($1, $2)'; "
                   "CREATE FUNCTION x.uguale(name, name) RETURNS boolean LANGUAGE sql "
                   "AS 'SELECT pg_catalog.nextval(''x.corse'') IS NOT NULL AND pg_catalog.nameeq($1, $2)'; "
                   "CREATE OPERATOR x.= (LEFTARG = text, RIGHTARG = text, FUNCTION = x.uguale); "
                   "CREATE OPERATOR x.= (LEFTARG = name, RIGHTARG = name, FUNCTION = x.uguale); "
                   "ALTER DATABASE %1 SET search_path = x, public, pg_catalog")
                   .arg(dbname)
                   .toUtf8()
                   .constData(),
               nullptr);
}

// Takes the path away for good and leaves schema x and its sequence in place, so a repeated call
// gives a running total.
QString plantedAheadThatRan(const QString& conninfo, const QString& dbname) {
    QString ran;
    // This must come first: run opens a new session for each text, and the readings below then
    // start without x on their path and add nothing to the count.
    QString error = run(conninfo, QStringLiteral("ALTER DATABASE %1 RESET search_path").arg(dbname).toUtf8().constData(), nullptr);
    // Without the reset nothing is read, and its error is what the caller gets. The coalesce
    // stands around the whole subquery, so a missing sequence and one never advanced both give 0.
    if (error.isEmpty())
        error = run(conninfo,
                    "SELECT coalesce((SELECT s.last_value FROM pg_catalog.pg_sequences s "
                    "WHERE s.schemaname OPERATOR(pg_catalog.=) 'x' AND s.sequencename OPERATOR(pg_catalog.=) 'corse'), 0)",
                    &ran);
    if (!error.isEmpty()) return error;
    // This reads public.planted, so plantInPublic must have run in the same database; otherwise
    // the server's complaint about the table follows the count.
    const QString inPublic = plantedThatRan(conninfo);
    // Four comparisons through x and nothing in public give "4"; calls in public follow it, as in
    // "4 operator <(integer, numeric) x3".
    return inPublic.isEmpty() ? ran : ran + QLatin1Char(' ') + inPublic;
}

}  // namespace vk::test
