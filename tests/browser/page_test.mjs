// The ddhost page in a real browser (Debian's chromium, driven by
// playwright-core): a device served over HART-IP on loopback, ddhost serve
// connected to it, and a user who browses, configures, runs the loop test,
// switches to German, keeps the configuration in a file, and sees the device
// go away.
//   node page_test.mjs DDHOST SCREENSHOT_DIR
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.DD_PLAYWRIGHT || "playwright-core");

const [ddhost, shots] = process.argv.slice(2);
if (!ddhost || !shots) {
  console.error("usage: node page_test.mjs DDHOST SCREENSHOT_DIR");
  process.exit(2);
}
mkdirSync(shots, { recursive: true });
const scratch = mkdtempSync(join(tmpdir(), "ddhost-page-"));
const children = [];

// Starts a ddhost subcommand and waits (bounded) for the line that tells where it listens.
function start(args, pattern) {
  return new Promise((resolve, reject) => {
    const child = spawn(ddhost, args, { stdio: ["ignore", "pipe", "pipe"] });
    children.push(child);
    let out = "";
    let err = "";
    const timer = setTimeout(() => reject(new Error(`ddhost ${args[0]}: nothing within 20 s: ${out}${err}`)), 20000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = pattern.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve({ child, match, output: () => out });
      }
    });
    child.stderr.on("data", (chunk) => { err += chunk; });
    child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`ddhost ${args[0]} exited ${code}: ${out}${err}`)); });
  });
}

// SIGTERM, then what it printed until it ended (bounded).
function stop(started) {
  return new Promise((resolve) => {
    const { child } = started;
    if (child.exitCode !== null) return resolve(started.output());
    const timer = setTimeout(() => child.kill("SIGKILL"), 10000);
    child.removeAllListeners("exit");
    child.on("exit", () => { clearTimeout(timer); resolve(started.output()); });
    child.kill("SIGTERM");
  });
}

const steps = [];
async function step(name, body) {
  const began = Date.now();
  try {
    await body();
    steps.push(`ok   ${name} (${Date.now() - began} ms)`);
  } catch (error) {
    steps.push(`FAIL ${name}: ${error.stack || error}`);
    throw error;
  }
}

let browser;
let device;
let restarted;  // the device started again on the same port
let server;
let deviceOutput = "";
let failed = false;
try {
  device = await start(["device", "--listen", "127.0.0.1:0"],
                       /serving the simulated device on (hartip:\/\/127\.0\.0\.1:\d+)/);
  server = await start(["serve", "--listen", "127.0.0.1:0", "--connect", device.match[1]],
                       /serving ddhost on (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32})/);
  const url = server.match[1];
  const origin = new URL(url).origin;

  browser = await chromium.launch({
    executablePath: process.env.DD_CHROMIUM || "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
           "--disable-background-networking", "--disable-component-update", "--no-first-run"],
    timeout: 60000,
  });
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1360, height: 900 } });
  // Nothing leaves loopback.
  await context.route((address) => !address.href.startsWith(origin), (route) => route.abort());
  const problems = [];
  // A tab of its own, as a user opens one with the printed address.
  const openTab = async () => {
    const tab = await context.newPage();
    tab.setDefaultTimeout(15000);
    tab.on("pageerror", (error) => problems.push(String(error)));
    return tab;
  };
  const page = await openTab();

  await step("the page opens with the token and shows the device read from it", async () => {
    await page.goto(url);
    await page.locator("#identity dd[data-name=tag]").filter({ hasText: "COND-01" }).waitFor();
    assert.equal(new URL(page.url()).search, "", "the token leaves the address bar");
    assert.match(await page.locator("#link").textContent(), /connected: hartip:\/\/127\.0\.0\.1/);
    await page.locator("nav a", { hasText: "Setup 1" }).waitFor();
  });

  await step("without the token the page and its files are refused", async () => {
    const other = await browser.newContext();
    const bare = await other.newPage();
    const response = await bare.goto(origin + "/");
    assert.equal(response.status(), 401);
    assert.equal((await bare.request.get(origin + "/app.js")).status(), 401);
    await other.close();
  });

  await step("an enumeration changes the entries the page shows and the device's value", async () => {
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    const measurement = page.locator("select[data-name=manu_measurement_temperature]");
    await measurement.waitFor();
    assert.equal(await measurement.locator("option:checked").textContent(), "Fixed value");
    // With a fixed temperature there is no correction to enter.
    assert.equal(await page.locator("[data-name=manu_temperature_offset]").count(), 0);
    await measurement.selectOption({ label: "PT100" });
    assert.match(await page.locator("#pending").textContent(), /1 changed/);
    await page.locator("#send").click();
    await page.locator("input[data-name=manu_temperature_offset]").waitFor();
    assert.equal(await page.locator("[data-unit=manu_temperature_offset]").textContent(), "degC");
    assert.match(await page.locator("#message").textContent(), /written/);
    const read = await page.evaluate(async () => {
      const token = sessionStorage.getItem("ddhost-token");
      const response = await fetch("/api/read", { method: "POST", body: JSON.stringify({ names: ["manu_measurement_temperature"] }),
                                                   headers: { "Content-Type": "application/json", "X-DDHost-Token": token } });
      return response.json();
    });
    assert.equal(read.variables[0].shown, "PT100", "read back from the device");
  });

  await step("a value outside the limits is refused before anything is sent", async () => {
    const offset = page.locator("input[data-name=manu_temperature_offset]");
    await offset.fill("9.5");
    await page.locator("#send").click();
    await page.locator("#message.error").waitFor();
    assert.match(await page.locator("#message").textContent(), /above the highest value, 5/);
    await offset.fill("1.5");
    await page.locator("#send").click();
    await page.locator("#message:not(.error)").filter({ hasText: "written" }).waitFor();
    assert.equal(await page.locator("input[data-name=manu_temperature_offset]").inputValue(), "1.5");
    await page.screenshot({ path: join(shots, "main.png"), fullPage: true });
  });

  await step("a unit follows the variable that holds it", async () => {
    await page.locator("nav a", { hasText: "Alarm" }).click();
    const unit = page.locator("select[data-name=manu_alarm_delay_unit]");
    await unit.waitFor();
    const before = await page.locator("[data-unit=manu_alarm_delay]").textContent();
    const other = await unit.locator("option:not(:checked)").first().textContent();
    await unit.selectOption({ label: other });
    await page.locator("#send").click();
    await page.locator("[data-unit=manu_alarm_delay]").filter({ hasText: other }).waitFor();
    assert.notEqual(before, other);
  });

  await step("the loop test plays through its dialogue and is aborted", async () => {
    await page.locator("nav a", { hasText: "Procedures" }).click();
    await page.locator("button[data-method=loop_test]").click();
    const dialog = page.locator("#method-dialog");
    await dialog.waitFor();
    await dialog.locator("#method-question button", { hasText: "OK" }).click();  // the warning
    await dialog.locator("#method-question input[type=radio]").first().waitFor();
    const options = await dialog.locator("#method-question label").allTextContents();
    assert.deepEqual(options.map((o) => o.trim()), ["4mA", "20mA", "Other", "End"]);
    await dialog.locator("#method-question button", { hasText: "OK" }).click();  // 4 mA
    await dialog.locator("#method-transcript").filter({ hasText: "4" }).waitFor();
    await dialog.locator("#method-question p").waitFor();
    await page.screenshot({ path: join(shots, "method.png") });
    await dialog.locator("#method-abort").click();
    // The abort method restores the loop, waits, then says so.
    await dialog.locator("#method-question button", { hasText: "OK" }).click({ timeout: 30000 });
    await dialog.locator("#method-outcome").filter({ hasText: "loop_test: aborted" }).waitFor({ timeout: 30000 });
    assert.match(await dialog.locator("#method-transcript").textContent(), /abort methods of loop_test/);
    const saved = page.waitForEvent("download");
    await dialog.locator("#method-save").click();
    const transcript = readFileSync(await (await saved).path(), "utf8");
    assert.match(transcript, /^loop_test\n/);
    assert.match(transcript, /\(aborted\)/);
    await dialog.locator("#method-close").click();
  });

  await step("Enter goes on in a method's dialogue; Escape aborts it", async () => {
    await page.locator("nav a", { hasText: "Procedures" }).click();
    await page.locator("button[data-method=loop_test]").click();
    const dialog = page.locator("#method-dialog");
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    await dialog.locator("#method-question button", { hasText: "OK" }).waitFor();  // the warning
    assert.notEqual(await focused(), "method-abort");
    await page.keyboard.press("Enter");
    await dialog.locator("#method-question input[type=radio]").first().waitFor();
    assert.notEqual(await focused(), "method-abort");
    await page.keyboard.press("Enter");  // the first choice: 4 mA
    await dialog.locator("#method-question p", { hasText: "fixed at 4" }).waitFor();
    assert.notEqual(await focused(), "method-abort");
    await page.keyboard.press("Enter");  // the technician confirms: the loop goes on
    await dialog.locator("#method-question input[type=radio]").first().waitFor();
    assert.doesNotMatch(await dialog.locator("#method-transcript").textContent(), /abort methods/);
    await page.keyboard.press("Escape");
    // The abort method leaves fixed current mode, then says so.
    await dialog.locator("#method-question p", { hasText: "NOTE" }).waitFor({ timeout: 30000 });
    await page.keyboard.press("Enter");
    await dialog.locator("#method-outcome").filter({ hasText: "loop_test: aborted" }).waitFor({ timeout: 30000 });
    assert.match(await dialog.locator("#method-transcript").textContent(), /abort methods of loop_test/);
    await dialog.locator("#method-close").click();
  });

  await step("a tab opened while a method runs shows its dialogue, and aborts it", async () => {
    const first = await openTab();
    await first.goto(url);
    await first.locator("nav a", { hasText: "Procedures" }).click();
    await first.locator("button[data-method=loop_test]").click();
    await first.locator("#method-question button", { hasText: "OK" }).click();  // the warning
    await first.locator("#method-question input[type=radio]").first().waitFor();
    await first.close();
    const again = await openTab();
    await again.goto(url);
    const dialog = again.locator("#method-dialog");
    // The question the closed tab left, with the way out.
    await dialog.locator("#method-question input[type=radio]").first().waitFor();
    assert.notEqual(await dialog.locator("#method-title").textContent(), "");
    assert.match(await dialog.locator("#method-transcript").textContent(), /WARN/);
    await dialog.locator("#method-abort").click();
    await dialog.locator("#method-question button", { hasText: "OK" }).click({ timeout: 30000 });  // the reminder
    await dialog.locator("#method-outcome").filter({ hasText: "loop_test: aborted" }).waitFor({ timeout: 30000 });
    await dialog.locator("#method-close").click();
    await again.close();
    // Reopened after the end, a page shows no dialogue.
    const later = await openTab();
    await later.goto(url);
    await later.locator("nav a", { hasText: "Setup 1" }).waitFor();
    assert.equal(await later.locator("#method-dialog").isVisible(), false);
    await later.close();
  });

  await step("German texts", async () => {
    await page.locator("#language").selectOption("de");
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    await page.locator("label[for=field-manu_temperature_offset]").filter({ hasText: "Temp.Korrekt." }).waitFor();
    // The page's own words follow.
    await page.locator("nav a[data-menu='#procedures']", { hasText: "Prozeduren" }).waitFor();
    await page.locator("#file-state", { hasText: "keine Datei offen" }).waitFor();
    await page.locator("#send", { hasText: "Senden" }).waitFor();
    await page.locator("#language").selectOption("");
    await page.locator("label[for=field-manu_temperature_offset]").filter({ hasText: "Temp.correct." }).waitFor();
  });

  await step("each tab keeps its own language", async () => {
    const german = await openTab();
    await german.goto(url);
    await german.locator("#language").selectOption("de");
    await german.locator("nav a", { hasText: "Setup 2" }).click();
    const offset = (tab) => tab.locator("label[for=field-manu_temperature_offset]");
    await offset(german).filter({ hasText: "Temp.Korrekt." }).waitFor();
    // This tab, asked anew, keeps the default texts.
    await page.locator("nav a", { hasText: "Setup 1" }).click();
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    await offset(page).filter({ hasText: "Temp.correct." }).waitFor();
    await page.locator("#send", { hasText: "Send" }).waitFor({ state: "attached" });
    // Reloaded, the other keeps its German.
    await german.reload();
    await german.locator("nav a[data-menu='#procedures']", { hasText: "Prozeduren" }).waitFor();
    assert.equal(await german.locator("#language").inputValue(), "de");
    await german.close();
  });

  await step("edits stay with their page", async () => {
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    const offset = page.locator("input[data-name=manu_temperature_offset]");
    const unit = page.locator("select[data-name=manu_alarm_delay_unit]");
    const leave = page.locator("#leave-dialog");
    const heading = page.locator("#page h1");
    await offset.fill("1,5");
    const setup2 = await heading.textContent();
    // Leaving asks; staying keeps the entry as typed.
    await page.locator("nav a", { hasText: "Alarm" }).click();
    await leave.locator("#leave-text", { hasText: "1 changed, not sent" }).waitFor();
    await leave.locator("#leave-stay").click();
    assert.equal(await offset.inputValue(), "1,5");
    // An entry that cannot go keeps the user on its page.
    await page.locator("nav a", { hasText: "Alarm" }).click();
    await leave.locator("#leave-send").click();
    await page.locator("#message.error").filter({ hasText: "takes a number" }).waitFor();
    assert.equal(await heading.textContent(), setup2);
    assert.equal(await offset.inputValue(), "1,5");
    // Discarded, it blocks nothing elsewhere and is sent nowhere.
    await page.locator("nav a", { hasText: "Alarm" }).click();
    await leave.locator("#leave-discard").click();
    await unit.waitFor();
    assert.equal(await page.locator("#pending").textContent(), "");
    const other = await unit.locator("option:not(:checked)").first().textContent();
    await unit.selectOption({ label: other });
    await page.locator("#send").click();
    await page.locator("[data-unit=manu_alarm_delay]").filter({ hasText: other }).waitFor();
    await page.locator("#message:not(.error)").filter({ hasText: "written" }).waitFor();
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    await offset.waitFor();
    assert.equal(await offset.inputValue(), "1.5", "the device kept its value");
    // Sent on the way out, then the next page.
    await offset.fill("2");
    await page.locator("nav a", { hasText: "Alarm" }).click();
    await leave.locator("#leave-send").click();
    await unit.waitFor();
    await page.locator("#message:not(.error)").filter({ hasText: "written" }).waitFor();
    assert.equal(await page.locator("#pending").textContent(), "");
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    await offset.waitFor();
    assert.equal(await offset.inputValue(), "2.0");
  });

  await step("the trend polls the measured values and exports them", async () => {
    await page.locator("nav a", { hasText: "Trend" }).click();
    await page.locator("#trend-rate").fill("0.3");
    await page.locator("#trend-plot canvas").waitFor();
    await page.locator(".u-legend").filter({ hasText: "mS/cm" }).waitFor();
    await page.waitForFunction(() => trend.rows.length >= 3, null, { timeout: 30000 });
    await page.screenshot({ path: join(shots, "trend.png") });
    await page.locator("#trend-pause").click();
    const saved = page.waitForEvent("download");
    await page.locator("#trend-csv").click();
    const csv = readFileSync(await (await saved).path(), "utf8").trim().split("\n");
    assert.match(csv[0], /^time,/);
    assert.ok(csv.length >= 4, `at least three samples: ${csv.join(" / ")}`);
  });

  let uploaded;
  await step("upload saves the device's configuration and opens it offline", async () => {
    const saved = page.waitForEvent("download");
    await page.locator("#upload").click();
    const download = await saved;
    uploaded = JSON.parse(readFileSync(await download.path(), "utf8"));
    assert.equal(uploaded.format, "ddhost-configuration");
    assert.equal(uploaded.device.tag, "COND-01");
    await page.locator("#mode").filter({ hasText: "offline" }).waitFor();
    await page.locator("nav a", { hasText: "Offline" }).first().waitFor();
  });

  await step("an edit offline changes the file, not the device; compare shows it; download writes it", async () => {
    await page.locator("nav a", { hasText: "Setup 2" }).click();
    await page.locator("#page h1", { hasText: "Setup 2" }).waitFor();
    await page.locator("#send", { hasText: "Apply to file" }).waitFor();
    const offset = page.locator("input[data-name=manu_temperature_offset]");
    await offset.fill("-2.5");
    await page.locator("#send").click();
    await page.locator("#message").filter({ hasText: "(in the file)" }).waitFor();
    await page.locator("#compare").click();
    const report = page.locator("#report-dialog");
    await report.locator("td", { hasText: "-2.5" }).waitFor();
    assert.match(await report.textContent(), /1 difference/);
    await report.locator("#report-close").click();
    const saved = page.waitForEvent("download");
    await page.locator("#save-file").click();
    const kept = JSON.parse(readFileSync(await (await saved).path(), "utf8"));
    const value = kept.variables.find((v) => v.name === "manu_temperature_offset");
    assert.equal(value.raw.value, -2.5);
    await page.locator("#download").click();
    await report.locator("#report-confirm", { hasText: "Write 1" }).click();
    await report.locator("td", { hasText: "written" }).waitFor();
    await report.locator("#report-close").click();
    await page.locator("#compare").click();
    await report.locator("p", { hasText: "The device holds the file's values." }).waitFor();
    await report.locator("#report-close").click();
  });

  await step("a damaged file and a file of another device type are refused", async () => {
    const damaged = join(scratch, "damaged.json");
    writeFileSync(damaged, "{\"format\": \"ddhost-configuration\", ");
    await page.locator("#open").setInputFiles(damaged);
    await page.locator("#message.error").filter({ hasText: "damaged.json" }).waitFor();
    const other = structuredClone(uploaded);
    other.device.device_type += 1;
    const otherPath = join(scratch, "other.json");
    writeFileSync(otherPath, JSON.stringify(other));
    await page.locator("#open").setInputFiles(otherPath);
    // It opens (a file may be edited offline); it never reaches the device.
    await page.locator("#message").filter({ hasText: "other.json is open" }).waitFor();
    await page.locator("#download").click();
    await page.locator("#message.error").filter({ hasText: "device type" }).waitFor();
    await page.locator("#close-file").click();
    await page.locator("#mode").filter({ hasText: "online" }).waitFor();
  });

  await step("a device that stops answering: the header says since when, the trend leaves a gap", async () => {
    await page.locator("nav a", { hasText: "Trend" }).click();
    await page.locator("#trend-pause", { hasText: "Resume" }).click();
    const before = await page.evaluate(() => trend.rows.length);
    await page.waitForFunction((n) => trend.rows.length > n, before, { timeout: 30000 });
    assert.match(await page.locator("#link").textContent(), /connected/);
    deviceOutput = await stop(device);
    await page.locator("#link").filter({ hasText: /no answer since \d\d:\d\d:\d\d/ }).waitFor({ timeout: 60000 });
    assert.match(await page.locator("#link").getAttribute("class"), /\boff\b/);
    await page.waitForFunction(() => trend.rows.at(-1).slice(1).every((v) => v === null), null, { timeout: 60000 });
    const status = await page.evaluate(async () => {
      const response = await fetch("/api/status", { headers: { "X-DDHost-Token": sessionStorage.getItem("ddhost-token") } });
      return response.json();
    });
    assert.equal(status.online, false);
    assert.equal(status.link_state.answering, false);
    assert.ok(status.link_state.failing_since_ms >= status.link_state.last_answer_ms);
    await page.screenshot({ path: join(shots, "no-answer.png") });

    // The device comes back on the same port: the same server reaches it again by itself.
    const address = device.match[1];
    restarted = await start(["device", "--listen", address.replace("hartip://", "")],
                            /serving the simulated device on (hartip:\/\/127\.0\.0\.1:\d+)/);
    assert.equal(restarted.match[1], address);
    await page.waitForFunction(() => trend.rows.at(-1).slice(1).every((v) => v !== null), null, { timeout: 60000 });
    await page.locator("#link").filter({ hasText: /connected/ }).waitFor({ timeout: 60000 });
    assert.doesNotMatch(await page.locator("#link").getAttribute("class"), /\boff\b/);
    await page.locator("#trend-pause").click();
  });

  assert.deepEqual(problems, [], "the page raised no script errors");
} catch (error) {
  failed = true;
  console.error(error.stack || error);
} finally {
  if (browser) await browser.close().catch(() => {});
  const served = server ? await stop(server) : "";
  if (device) deviceOutput = await stop(device);
  if (restarted) await stop(restarted);
  for (const child of children) if (child.exitCode === null) child.kill("SIGKILL");
  console.log(steps.join("\n"));
  if (!failed) {
    // What the device holds at the end: what the page wrote, no more.
    try {
      assert.match(deviceOutput, /manu_measurement_temperature: \S+ -> 2\b/);
      assert.match(deviceOutput, /manu_temperature_offset: \S+ -> -2\.5\b/);
      assert.match(deviceOutput, /fixed current: off/);
      assert.match(served, /stopped/);
    } catch (error) {
      failed = true;
      console.error(error.message, "\n", deviceOutput);
    }
  }
  console.log(failed ? "FAILED" : `passed; screenshots in ${shots}`);
  process.exit(failed ? 1 : 0);
}
