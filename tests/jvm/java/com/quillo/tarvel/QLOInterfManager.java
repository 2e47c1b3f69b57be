package com.quillo.tarvel;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Stands in for the host SDK's class in the JNI bridge test. It records every call it
 * receives as one ASCII line, such as
 *   shareString(null, "subject", null)
 * with each string quoted and every character outside printable ASCII (and every quote
 * and backslash) written as a backslash, "u{", its code point in hex and "}", so the
 * test sees exactly what arrived.
 */
public final class QLOInterfManager {
    private static final List<String> calls = new ArrayList<>();
    private static String throwFrom;

    private QLOInterfManager() {}

    public static void reportEvent(Object context, String vendor, String eventName, String eventParam) {
        record("reportEvent", context, vendor, eventName, eventParam);
    }

    public static void setGBConfig(Object context, String config) {
        record("setGBConfig", context, config);
    }

    public static void shareString(Object context, String subject, String body) {
        record("shareString", context, subject, body);
    }

    public static void mailString(Object context, String address, String subject, String body) {
        record("mailString", context, address, subject, body);
    }

    public static void setAppRunCount(int appRunCount) {
        record("setAppRunCount", Integer.valueOf(appRunCount));
    }

    public static void Quit(String objectName) {
        record("Quit", objectName);
    }

    /** Test control: the named method throws after recording its call; null stops it. */
    public static void throwFrom(String method) {
        throwFrom = method;
    }

    /** Test control: the calls recorded so far, which are then forgotten. */
    public static String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    private static void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(", ");
            line.append(describe(args[i]));
        }
        calls.add(line.append(')').toString());
        if (method.equals(throwFrom)) {
            throw new IllegalStateException("host refused " + method + " " + Arrays.toString(args));
        }
    }

    private static String describe(Object arg) {
        if (arg == null) return "null";
        if (arg instanceof Integer) return arg.toString();
        if (!(arg instanceof String)) return "object of " + arg.getClass().getName();
        String s = (String) arg;
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < s.length(); ) {
            int cp = s.codePointAt(i);
            i += Character.charCount(cp);
            if (cp >= 0x20 && cp < 0x7f && cp != '"' && cp != '\\') {
                out.append((char) cp);
            } else {
                out.append("\\u{").append(Integer.toHexString(cp)).append('}');
            }
        }
        return out.append('"').toString();
    }
}
