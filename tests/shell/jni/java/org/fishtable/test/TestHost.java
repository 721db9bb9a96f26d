package org.fishtable.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// A host application as the game library sees it: the static methods it calls
// and the two native callbacks it reports back through. getPackage and
// quitGame are left out on purpose, getCountry throws.
public final class TestHost {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> secrets = new HashMap<>();
    private static volatile Thread lastCaller;

    private static synchronized void record(String call) {
        calls.add(call);
    }

    // The UTF-16 code units of a text, so that the test checks the conversion
    // without converting back.
    private static String units(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            if (i > 0) out.append(' ');
            out.append(Integer.toHexString(text.charAt(i)));
        }
        return out.toString();
    }

    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static String getDeviceID() {
        lastCaller = Thread.currentThread();
        return "dev-\u00e9\u4e2d\ud83d\udc1f";
    }

    public static String getCPID() {
        return null;
    }

    public static String getRechargeID() {
        return "7";
    }

    public static String getCountry() {
        throw new IllegalStateException("no country here");
    }

    public static void sendSMS(String number, String text) {
        record("sendSMS " + number + " [" + units(text) + "]");
    }

    public static void purchaseItem(String code, String user) {
        record("purchaseItem " + code + " " + user);
    }

    public static void recharge(int first, int second) {
        record("recharge " + first + " " + second);
    }

    public static void showToast(String text) {
        record("showToast [" + units(text) + "]");
    }

    public static void openLink(String link) {
        record("openLink " + link);
    }

    public static synchronized String loadSecret(String name) {
        return secrets.get(name);
    }

    public static synchronized void saveSecret(String name, String value) {
        if (value.isEmpty()) secrets.remove(name);
        else secrets.put(name, value);
    }

    public static native void onPaymentCompleted(int first, int second);

    public static native void onLoginFacebook(int result, String token);

    // The host reports back on the caller's thread...
    public static void reportPayment(int first, int second) {
        onPaymentCompleted(first, second);
    }

    // ...and on a thread of its own.
    public static void reportLoginOnOwnThread(int result, String token) throws InterruptedException {
        Thread thread = new Thread(() -> onLoginFacebook(result, token));
        thread.start();
        thread.join();
    }

    public static boolean lastCallerAlive() {
        Thread thread = lastCaller;
        return thread != null && thread.isAlive();
    }

    public static boolean lastCallerIsDaemon() {
        Thread thread = lastCaller;
        return thread != null && thread.isDaemon();
    }

    public static boolean lastCallerIsCurrent() {
        return lastCaller == Thread.currentThread();
    }
}
