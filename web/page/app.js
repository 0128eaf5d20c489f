// The ddhost page: everything it shows comes from the API, which asks the
// component; the page knows no device.
"use strict";

const token = (() => {
  const given = new URLSearchParams(location.search).get("token");
  if (given) sessionStorage.setItem("ddhost-token", given);
  // The token leaves the address bar (and the history) at once.
  history.replaceState(null, "", "/");
  return sessionStorage.getItem("ddhost-token") || "";
})();

const $ = (id) => document.getElementById(id);

// The language is this tab's own: every request names it, and another tab may show another.
// null: never chosen here, the server's default.
const languageKey = "ddhost-language";

// The page's own words; the device's texts come from the component in the language chosen.
const words = {
  de: {
    "Language": "Sprache", "default": "Standard", "Upload": "Upload", "Open file": "Datei öffnen",
    "Save file": "Datei speichern", "Compare with device": "Mit Gerät vergleichen", "Download": "Download",
    "Close file": "Datei schließen", "Send": "Senden", "Apply to file": "In die Datei übernehmen",
    "Revert": "Verwerfen", "Trend": "Trend", "Every": "Alle", "Pause": "Pause", "Resume": "Fortsetzen",
    "Export CSV": "CSV exportieren", "Abort": "Abbrechen", "Save as text": "Als Text speichern", "Close": "Schließen",
    "OK": "OK", "Cancel": "Abbrechen", "Stop": "Stoppen", "stopped": "gestoppt",
    "reading the device": "Gerät wird gelesen", "writing": "schreibt", "Value": "Wert", "Procedures": "Prozeduren",
    "Read the device's configuration into a file": "Die Konfiguration des Geräts in eine Datei lesen",
    "Open a configuration file for offline editing": "Eine Konfigurationsdatei zum Offline-Bearbeiten öffnen",
    "Save the open file with its edits": "Die offene Datei mit ihren Änderungen speichern",
    "What differs between the open file and the device": "Was sich zwischen der offenen Datei und dem Gerät unterscheidet",
    "Write the file's values to the device": "Die Werte der Datei ins Gerät schreiben",
    "Switch between the device and the open file": "Zwischen Gerät und offener Datei wechseln",
    "connected: {0}": "verbunden: {0}", "not connected": "nicht verbunden",
    "offline: the file": "offline: die Datei", "online: the device": "online: das Gerät",
    "file: {0}, {1}, {2} of {3} values": "Datei: {0}, {1}, {2} von {3} Werten", "no file open": "keine Datei offen",
    "{0} changed, not sent": "{0} geändert, nicht gesendet", "{0} changed, not applied": "{0} geändert, nicht übernommen",
    "{0}: takes a number": "{0}: erwartet eine Zahl", "{0}: takes a whole number": "{0}: erwartet eine ganze Zahl",
    "{0}: {1} is below the lowest value, {2}": "{0}: {1} liegt unter dem kleinsten Wert, {2}",
    "{0}: {1} is above the highest value, {2}": "{0}: {1} liegt über dem größten Wert, {2}",
    "takes a number": "erwartet eine Zahl", "takes a whole number": "erwartet eine ganze Zahl",
    "below {0}": "unter {0}", "above {0}": "über {0}",
    "not in the file": "nicht in der Datei", "{0} written": "{0} geschrieben", "(in the file)": "(in der Datei)",
    "{0}: not written: {1}": "{0}: nicht geschrieben: {1}", "not written: {0}": "nicht geschrieben: {0}",
    "written": "geschrieben", "aborting: the abort methods run": "Abbruch: die Abbruchmethoden laufen",
    "Compared with the device": "Mit dem Gerät verglichen", "1 difference": "1 Unterschied",
    "{0} differences": "{0} Unterschiede", "The device holds the file's values.": "Das Gerät hat die Werte der Datei.",
    "Parameter": "Parameter", "File": "Datei", "Device": "Gerät", "Why": "Grund", "Refused": "Abgelehnt",
    "Not written": "Nicht geschrieben", "Left as the device holds it": "Wie im Gerät belassen",
    "Download to the device": "Download zum Gerät", "Write {0}": "{0} schreiben", "Downloaded": "Geschrieben",
    "Download refused": "Download abgelehnt",
    "reading the device's configuration …": "die Konfiguration des Geräts wird gelesen …",
    "uploaded: {0} of {1} values; the file is open for offline editing":
      "gelesen: {0} von {1} Werten; die Datei ist zum Offline-Bearbeiten geöffnet",
    "{0}: not a configuration file (not JSON)": "{0}: keine Konfigurationsdatei (kein JSON)",
    "{0} is open for offline editing": "{0} ist zum Offline-Bearbeiten geöffnet", "file closed": "Datei geschlossen",
    "This page needs the address ddhost serve printed (with its token).":
      "Diese Seite braucht die Adresse, die ddhost serve ausgegeben hat (mit ihrem Token).",
    "no answer since {0}": "keine Antwort seit {0}", "Discard": "Verwerfen", "Stay": "Bleiben",
    "Leave the page?": "Die Seite verlassen?",
  },
};

// The page's text in the language chosen, "{0}"... filled in.
function t(text, ...values) {
  const language = state.status ? state.status.language : "";
  const known = (words[language] || {})[text] ?? text;
  return known.replace(/\{(\d+)\}/g, (_, i) => String(values[Number(i)]));
}

function translatePage() {
  for (const node of document.querySelectorAll("[data-t]")) {
    node.dataset.t ||= node.textContent;
    node.textContent = t(node.dataset.t);
  }
  for (const node of document.querySelectorAll("[data-t-title]")) node.title = t(node.dataset.tTitle);
  document.documentElement.lang = state.status && state.status.language ? state.status.language : "en";
  showPending();
}

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === "text") node.textContent = value;
    else if (key.startsWith("on")) node.addEventListener(key.slice(2), value);
    else node.setAttribute(key, value === true ? "" : value);
  }
  for (const child of children) if (child) node.append(child);
  return node;
}

class ApiError extends Error {
  constructor(status, body) {
    super(body && body.error ? body.error : `the server answered ${status}`);
    this.status = status;
    this.detail = body ? body.detail : undefined;
  }
}

async function api(path, body) {
  const language = sessionStorage.getItem(languageKey);
  if (language !== null) path += (path.includes("?") ? "&" : "?") + "lang=" + encodeURIComponent(language);
  const init = { headers: { "X-DDHost-Token": token } };
  if (body !== undefined) {
    init.method = "POST";
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  const response = await fetch(path, init);
  const text = await response.text();
  let parsed = null;
  try {
    parsed = text ? JSON.parse(text) : null;
  } catch {
    parsed = text;
  }
  if (!response.ok) throw new ApiError(response.status, parsed);
  return parsed;
}

// A long operation runs as a job of the server: its progress shows until it
// ends, and Stop cancels it. Answers its result, or throws its refusal.
async function runJob(path, body, title) {
  const started = await api(path, body);
  const url = `/api/job/${started.job}`;
  $("job-name").textContent = title;
  $("job-cancel").onclick = () => api(`${url}/cancel`, {}).catch(() => {});
  $("job-bar").hidden = false;
  try {
    for (;;) {
      const job = await api(url);
      const { done, total, step } = job.progress;
      $("job-progress").max = Math.max(total, 1);
      $("job-progress").value = done;
      $("job-count").textContent = (total ? `${done} / ${total}` : "") + (step ? ` ${t(step)}` : "");
      if (job.state === "done") return job.result;
      if (job.state === "failed" || job.state === "cancelled") {
        throw new ApiError(job.status || 409, { error: job.error || t("stopped"), detail: job.detail });
      }
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  } finally {
    $("job-bar").hidden = true;
  }
}

function say(text, error = false) {
  const message = $("message");
  message.textContent = text;
  message.className = error ? "error" : "";
}

function saveAs(name, text, type) {
  const link = element("a", { href: URL.createObjectURL(new Blob([text], { type })), download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A value as the edit format shows it ("8.3f", ".1f", "d", with or without "%").
function formatted(value, format) {
  if (typeof value !== "number" || !format) return value === null || value === undefined ? "" : String(value);
  const match = /^%?(\d*)(?:\.(\d+))?([dfgeiuGE])$/.exec(format.trim());
  if (!match) return String(value);
  const [, , precision, letter] = match;
  const conversion = letter.toLowerCase();
  if (conversion === "f") return value.toFixed(precision === undefined ? 6 : Number(precision));
  if (conversion === "e") return value.toExponential(precision === undefined ? 6 : Number(precision));
  if ("diu".includes(conversion)) return String(Math.trunc(value));
  return String(Number(value.toPrecision(precision === undefined ? 6 : Math.max(1, Number(precision)))));
}

const state = {
  status: null,
  offline: false,
  menu: null,     // the menu on show
  page: null,
  edits: new Map(),  // variable -> the value typed, not sent yet
};

// ---- header ----

async function loadStatus() {
  state.status = await api("/api/status");
  const s = state.status;
  const identity = $("identity");
  identity.replaceChildren();
  for (const row of s.identity) {
    identity.append(element("div", {}, element("dt", { text: row.label }),
                            element("dd", { text: row.shown ?? "—", "data-name": row.name })));
  }
  translatePage();
  showLink(s);
  $("mode").textContent = state.offline ? t("offline: the file") : t("online: the device");
  $("mode").className = "badge " + (state.offline ? "off" : "on");
  $("mode").disabled = !s.file;
  const select = $("language");
  if (select.options.length === 0) {
    select.append(element("option", { value: "", text: t("default") }));
    for (const code of s.languages) select.append(element("option", { value: code, text: code }));
  }
  select.options[0].textContent = t("default");
  select.value = s.language;
  const file = s.file;
  $("file-state").textContent = file
    ? t("file: {0}, {1}, {2} of {3} values", file.tag || "-", file.time, file.read, file.values)
    : t("no file open");
  for (const id of ["save-file", "compare", "download", "close-file"]) $(id).disabled = !file;
  return s;
}

// The link as the server's own exchanges found it: a device that stopped
// answering is not shown as connected.
function showLink(s) {
  const link = s.link_state || { answering: true };
  const clock = (ms) => new Date(ms).toLocaleTimeString("en-GB", { hour12: false });
  const since = link.last_answer_ms ?? link.failing_since_ms;
  $("link").textContent = s.online ? t("connected: {0}", s.link)
    : !link.answering && since ? t("no answer since {0}", clock(since)) : t("not connected");
  $("link").className = "badge " + (s.online ? "on" : "off");
}

// The header follows the link while nobody does anything.
async function watchStatus() {
  try {
    const s = await api("/api/status");
    if (state.status) showLink(Object.assign(state.status, { online: s.online, link_state: s.link_state }));
  } catch {
    // The next round tells.
  }
  setTimeout(watchStatus, 3000);
}

// ---- navigation ----

async function loadNavigation() {
  const root = state.offline ? state.status.offline_root_menu : state.status.root_menu;
  const tree = await api(`/api/menus?root=${encodeURIComponent(root)}`);
  const build = (node) => {
    const item = element("li", {}, element("a", {
      href: "#" + node.name, "data-menu": node.name, text: node.label,
      onclick: (event) => { event.preventDefault(); go(node.name, () => showMenu(node.name)); },
    }));
    if (node.menus.length) item.append(element("ul", {}, ...node.menus.map(build)));
    return item;
  };
  const trend = element("li", {}, element("a", {
    href: "#trend", "data-menu": "#trend", text: t("Trend"),
    onclick: (event) => { event.preventDefault(); go("#trend", showTrend); },
  }));
  const procedures = element("li", {}, element("a", {
    href: "#procedures", "data-menu": "#procedures", text: t("Procedures"),
    onclick: (event) => { event.preventDefault(); go("#procedures", showProcedures); },
  }));
  $("nav").replaceChildren(element("ul", {}, build(tree), state.offline ? null : procedures,
                                   state.offline ? null : trend));
  return tree;
}

function markCurrent(name) {
  for (const link of document.querySelectorAll("nav a")) {
    link.classList.toggle("current", link.dataset.menu === name);
  }
}

// ---- menu pages ----

function valueOf(entry) {
  return entry.value && typeof entry.value === "object" && "value" in entry.value ? entry.value.value : entry.value;
}

function fieldFor(entry) {
  const id = "field-" + entry.name;
  const current = valueOf(entry);
  const changed = state.edits.has(entry.name);
  const typed = changed ? state.edits.get(entry.name) : undefined;
  if (entry.read_only) {
    return element("output", { id, class: "readonly", "data-name": entry.name, text: entry.shown ?? "—" });
  }
  const change = (value) => {
    if (String(value) === String(current ?? "")) state.edits.delete(entry.name);
    else state.edits.set(entry.name, value);
    showPending();
  };
  if (entry.type === "enumeration") {
    const select = element("select", { id, "data-name": entry.name,
                                        onchange: () => change(Number(select.value)) });
    for (const option of entry.entries) {
      select.append(element("option", { value: option.value, text: option.text, title: option.help || null }));
    }
    if (!entry.entries.some((option) => option.value === current)) {
      select.prepend(element("option", { value: current ?? "", text: entry.shown ?? "—", disabled: true }));
    }
    select.value = String(changed ? typed : current ?? "");
    return select;
  }
  if (entry.type === "bits") {
    const bits = Number(changed ? typed : current ?? 0);
    const set = element("fieldset", { id, "data-name": entry.name });
    for (const bit of entry.bits) {
      const box = element("input", { type: "checkbox", value: bit.value, checked: (bits & bit.value) !== 0 });
      box.addEventListener("change", () => {
        let sum = 0;
        for (const other of set.querySelectorAll("input")) if (other.checked) sum |= Number(other.value);
        change(sum);
      });
      set.append(element("label", { title: bit.help || null }, box, " " + bit.text));
    }
    return set;
  }
  const secret = entry.secret;
  const input = element("input", {
    id, type: secret ? "password" : "text", "data-name": entry.name, autocomplete: "off",
    value: changed ? typed : secret ? "" : entry.type === "number" || entry.type === "integer"
      ? formatted(current, entry.edit_format) : entry.shown ?? "",
    inputmode: entry.type === "number" || entry.type === "integer" ? "decimal" : null,
    placeholder: secret ? "hidden" : null,
  });
  input.addEventListener("input", () => change(input.value));
  return input;
}

// A clear message before anything is sent; "" when the value may go.
function check(entry, value) {
  if (entry.type !== "number" && entry.type !== "integer") return "";
  const text = String(value).trim();
  const number = Number(text);
  if (text === "" || !Number.isFinite(number)) return t("{0}: takes a number", entry.label);
  if (entry.type === "integer" && !Number.isInteger(number)) return t("{0}: takes a whole number", entry.label);
  if (entry.min !== null && number < entry.min) return t("{0}: {1} is below the lowest value, {2}", entry.label, text, entry.min);
  if (entry.max !== null && number > entry.max) return t("{0}: {1} is above the highest value, {2}", entry.label, text, entry.max);
  return "";
}

function renderPage(page) {
  state.page = page;
  // An edit belongs to its page: one whose entry the page no longer shows (invalid now) goes.
  const editable = new Set(page.entries.filter((e) => e.kind === "variable" && !e.read_only).map((e) => e.name));
  for (const name of [...state.edits.keys()]) if (!editable.has(name)) state.edits.delete(name);
  const rows = element("div", { class: "entries" });
  for (const entry of page.entries) {
    if (entry.kind === "variable") {
      const field = element("div", { class: "field" + (state.edits.has(entry.name) ? " changed" : "") },
                            fieldFor(entry));
      const help = entry.help || null;
      rows.append(element("label", { class: "label", for: "field-" + entry.name, title: help, text: entry.label }),
                  field,
                  element("span", { class: "unit", "data-unit": entry.name, text: entry.unit || "" }));
      if (state.offline && entry.in_file === false) {
        rows.append(element("span", { class: "invalid", text: t("not in the file") }));
      }
    } else if (entry.kind === "menu") {
      rows.append(element("div", { class: "entry-link" }, element("a", {
        class: "menu-link", href: "#" + entry.name, title: entry.help || null, text: entry.label,
        onclick: (event) => { event.preventDefault(); go(entry.name, () => showMenu(entry.name)); },
      })));
    } else if (entry.kind === "method") {
      rows.append(element("div", { class: "entry-link" }, element("button", {
        type: "button", "data-method": entry.name, title: entry.help || null, text: entry.label + " …",
        disabled: state.offline, onclick: () => runMethod(entry.name, entry.label),
      })));
    } else {
      rows.append(element("div", { class: "entry-link", text: entry.label }));
    }
  }
  $("page").replaceChildren(element("h1", { text: page.label }), rows);
  $("trend").hidden = true;
  showPending();
}

function showPending() {
  const count = state.edits.size;
  $("send-bar").hidden = !state.page || $("page").hidden;
  $("send").textContent = state.offline ? t("Apply to file") : t("Send");
  $("send").disabled = count === 0;
  $("revert").disabled = count === 0;
  $("pending").textContent = count ? t(state.offline ? "{0} changed, not applied" : "{0} changed, not sent", count) : "";
  for (const field of document.querySelectorAll(".entries .field")) {
    const name = field.firstElementChild && field.firstElementChild.dataset.name;
    field.classList.toggle("changed", state.edits.has(name));
  }
}

async function showProcedures() {
  stopTrend();
  const mine = leavePage();
  state.menu = null;
  markCurrent("#procedures");
  try {
    const methods = await api("/api/methods");
    if (mine !== pageRequests) return;
    const entries = methods.map((method) => ({ kind: "method", ...method, label: method.label || method.name }));
    renderPage({ label: t("Procedures"), entries });
    state.page = null;
    showPending();
  } catch (error) {
    say(error.message, true);
  }
}

// Pages asked for in turn: only the last one asked is shown, and nothing of the
// page left can be edited while the next one comes.
let pageRequests = 0;
function leavePage() {
  $("page").replaceChildren();
  state.page = null;
  return ++pageRequests;
}

async function showMenu(name) {
  stopTrend();
  const mine = leavePage();
  state.menu = name;
  $("page").hidden = false;
  markCurrent(name);
  const path = state.offline ? `/api/file/menu/${name}` : `/api/menu/${name}`;
  try {
    const page = await api(path);
    if (mine === pageRequests) renderPage(page);
  } catch (error) {
    if (mine === pageRequests) say(error.message, true);
  }
}

// Leaving a page with edits not sent asks first: send them, discard them, or stay.
// `target` is where the user goes; the page itself again keeps its edits.
async function mayLeave(target) {
  if (state.edits.size === 0 || target === state.menu) return true;
  const count = state.edits.size;
  $("leave-text").textContent = t(state.offline ? "{0} changed, not applied" : "{0} changed, not sent", count);
  $("leave-send").textContent = state.offline ? t("Apply to file") : t("Send");
  const choice = await new Promise((resolve) => {
    const dialog = $("leave-dialog");
    const answer = (value) => () => { dialog.close(); resolve(value); };
    $("leave-send").onclick = answer("send");
    $("leave-discard").onclick = answer("discard");
    $("leave-stay").onclick = answer("stay");
    dialog.oncancel = (event) => { event.preventDefault(); answer("stay")(); };
    dialog.showModal();
    $("leave-send").focus();
  });
  if (choice === "stay") return false;
  if (choice === "discard") {
    state.edits.clear();
    showPending();
    return true;
  }
  return send({ leaving: true });
}

async function go(target, show) {
  if (await mayLeave(target)) await show();
}

// Sends this page's edits; true when all went. Leaving, the page is not asked
// anew after a full success.
async function send({ leaving = false } = {}) {
  const entries = new Map(state.page.entries.filter((e) => e.kind === "variable").map((e) => [e.name, e]));
  for (const [name, value] of state.edits) {
    const problem = entries.has(name) ? check(entries.get(name), value) : "";
    if (problem) {
      say(problem, true);
      return false;
    }
  }
  const done = [];
  let sent = false;
  try {
    for (const [name, value] of [...state.edits]) {
      const entry = entries.get(name);
      const given = entry && entry.type !== "text" && entry.type !== "password" && typeof value === "string"
        ? value.trim() : value;
      if (state.offline) {
        const result = await api("/api/file/edit", { name, value: given });
        done.push(`${entry ? entry.label : name} = ${result.shown}`);
      } else {
        const result = await api("/api/send", { name, value: given });
        if (!result.written) throw new Error(t("{0}: not written: {1}", entry ? entry.label : name, result.message));
        done.push(t("{0} written", entry ? entry.label : name));
      }
      state.edits.delete(name);
    }
    say(done.join("; ") + (state.offline ? " " + t("(in the file)") : ""));
    sent = true;
  } catch (error) {
    say((done.length ? done.join("; ") + "; " : "") + error.message, true);
  }
  // Entries, validity and units follow the new values: the page is asked anew.
  if (!(leaving && sent)) await showMenu(state.menu);
  await loadStatus();
  return sent;
}

// ---- methods ----

// A running method belongs to the server, not to the page that started it: any
// page opened while one runs shows its dialogue.
const dialogue = { name: null, timer: null, answered: null, running: false, submit: null };

async function runMethod(name, label) {
  try {
    await api("/api/method/start", { name });
  } catch (error) {
    return say(error.message, true);
  }
  showDialogue(name, label);
}

function showDialogue(name, label) {
  dialogue.name = name;
  dialogue.answered = null;
  dialogue.running = true;
  dialogue.submit = null;
  $("method-title").textContent = label;
  const form = $("method-question");
  form.replaceChildren();
  delete form.dataset.question;
  $("method-outcome").textContent = "";
  $("method-abort").hidden = false;
  $("method-abort").disabled = false;
  $("method-close").hidden = true;
  if (!$("method-dialog").open) $("method-dialog").showModal();
  // Enter must never abort: nothing that aborts holds the focus.
  $("method-transcript").focus();
  pollMethod();
}

async function abortMethod() {
  if (!dialogue.running || $("method-abort").disabled) return;
  $("method-abort").disabled = true;
  // The question on show is void at once: the abort answers it, nothing else may.
  const form = $("method-question");
  if (form.dataset.question) dialogue.answered = Number(form.dataset.question);
  form.replaceChildren();
  dialogue.submit = null;
  try {
    await api("/api/method/abort", {});
  } catch (error) {
    $("method-outcome").textContent = error.message;
  }
}

async function closeDialogue() {
  $("method-dialog").close();
  if (state.menu) await showMenu(state.menu);
}

// Enter goes on (the question's own button takes it); Abort needs a click or Escape.
function questionForm(question) {
  const form = $("method-question");
  const parts = [element("p", { text: question.prompt })];
  const answer = async (value) => {
    dialogue.answered = question.id;
    dialogue.submit = null;
    form.replaceChildren();
    try {
      await api("/api/method/answer", { id: question.id, answer: value });
    } catch (error) {
      dialogue.answered = null;
      $("method-outcome").textContent = error.message;
    }
  };
  const ok = element("button", { type: "submit", class: "primary", text: t("OK") });
  let focus = ok;
  if (question.kind === "acknowledge") {
    dialogue.submit = () => answer(null);
    parts.push(ok);
  } else if (question.kind === "choice") {
    question.options.forEach((option, index) => {
      parts.push(element("label", {}, element("input", { type: "radio", name: "choice", value: index, checked: index === 0 }),
                         " " + option));
    });
    dialogue.submit = () => {
      const picked = form.querySelector("input[name=choice]:checked");
      answer(picked ? Number(picked.value) : 0);
    };
    parts.push(ok);
  } else {
    const limits = [question.min, question.max].every((v) => v !== null) ? ` (${question.min} to ${question.max})` : "";
    const input = element("input", { type: question.secret ? "password" : "text", id: "method-value",
                                     autocomplete: "off", inputmode: "decimal" });
    parts.push(element("label", { for: "method-value", text: (question.label || t("Value")) + limits }), input);
    const problem = element("span", { class: "invalid" });
    dialogue.submit = () => {
      const text = input.value.trim();
      const number = Number(text);
      if (text === "" || !Number.isFinite(number)) return void (problem.textContent = t("takes a number"));
      if (question.kind === "integer" && !Number.isInteger(number)) return void (problem.textContent = t("takes a whole number"));
      if (question.min !== null && number < question.min) return void (problem.textContent = t("below {0}", question.min));
      if (question.max !== null && number > question.max) return void (problem.textContent = t("above {0}", question.max));
      input.value = "";
      answer(text);
    };
    parts.push(ok, problem);
    if (question.cancellable) {
      parts.push(element("button", { type: "button", text: t("Cancel"), onclick: () => answer("cancel") }));
    }
    focus = input;
  }
  form.replaceChildren(...parts);
  focus.focus();
}

async function pollMethod() {
  clearTimeout(dialogue.timer);
  let s;
  try {
    s = await api("/api/method");
  } catch (error) {
    $("method-outcome").textContent = error.message;
    dialogue.timer = setTimeout(pollMethod, 1000);
    return;
  }
  const transcript = $("method-transcript");
  transcript.textContent = s.transcript.join("\n");
  transcript.scrollTop = transcript.scrollHeight;
  const question = s.question;
  const form = $("method-question");
  if (!question) {
    form.replaceChildren();
    dialogue.submit = null;
  } else if (String(form.dataset.question) !== String(question.id) && dialogue.answered !== question.id) {
    form.dataset.question = question.id;
    questionForm(question);
  }
  const delay = s.delay;
  $("method-delay").hidden = !delay;
  if (delay) {
    $("method-delay-text").textContent = `${delay.text} `;
    $("method-progress").max = delay.seconds * 1000;
    $("method-progress").value = Math.min(delay.elapsed_ms, delay.seconds * 1000);
  }
  if (s.aborting && s.running) $("method-outcome").textContent = t("aborting: the abort methods run");
  if (!s.running) {
    dialogue.running = false;
    dialogue.submit = null;
    form.replaceChildren();
    delete form.dataset.question;
    $("method-outcome").textContent = `${s.method}: ${s.outcome}`;
    $("method-abort").hidden = true;
    $("method-close").hidden = false;
    $("method-close").focus();
    await loadStatus();
    return;
  }
  dialogue.timer = setTimeout(pollMethod, 150);
}

// ---- configuration files ----

function report(title, body, confirm) {
  $("report-title").textContent = title;
  $("report-body").replaceChildren(...body);
  const button = $("report-confirm");
  button.hidden = !confirm;
  if (confirm) {
    button.textContent = confirm.label;
    button.onclick = confirm.action;
  }
  if (!$("report-dialog").open) $("report-dialog").showModal();
}

function table(head, rows) {
  return element("table", {}, element("tr", {}, ...head.map((h) => element("th", { text: t(h) }))),
                 ...rows.map((row) => element("tr", {}, ...row.map((cell) => element("td", { text: cell })))));
}

function fileName(file) {
  const tag = (file.device && file.device.tag ? file.device.tag : "device").replace(/[^A-Za-z0-9_-]+/g, "_");
  return `${tag}-${(file.time || "").replace(/[:]/g, "")}.json`;
}

async function goOffline(offline) {
  state.offline = offline;
  state.edits.clear();
  await loadStatus();
  const tree = await loadNavigation();
  await showMenu(tree.name);
}

async function uploadFile() {
  say(t("reading the device's configuration …"));
  try {
    const result = await runJob("/api/file/upload", {}, t("Upload"));
    saveAs(fileName(result.file), JSON.stringify(result.file, null, 2) + "\n", "application/json");
    say(t("uploaded: {0} of {1} values; the file is open for offline editing", result.summary.read, result.summary.values));
    await goOffline(true);
  } catch (error) {
    say(error.message, true);
  }
}

async function openFile(input) {
  const file = input.files[0];
  input.value = "";
  if (!file) return;
  let parsed;
  try {
    parsed = JSON.parse(await file.text());
  } catch {
    return say(t("{0}: not a configuration file (not JSON)", file.name), true);
  }
  try {
    await api("/api/file/open", { file: parsed });
    say(t("{0} is open for offline editing", file.name));
    await goOffline(true);
  } catch (error) {
    say(`${file.name}: ${error.message}`, true);
  }
}

async function compare() {
  try {
    const result = await api("/api/file/compare", {});
    const rows = result.differences.map((d) => [d.label, d.file, d.device]);
    report(t("Compared with the device"), rows.length
      ? [element("p", { text: rows.length === 1 ? t("1 difference") : t("{0} differences", rows.length) }),
         table(["Parameter", "File", "Device"], rows)]
      : [element("p", { text: t("The device holds the file's values.") })]);
  } catch (error) {
    say(error.message, true);
  }
}

function downloadReport(result) {
  const parts = [element("p", { text: result.message })];
  if (result.writes.length) {
    parts.push(table(["Parameter", "Device", "File", ""], result.writes.map((w) => [
      w.label, w.from, w.to, result.dry_run ? "" : w.written ? t("written") : t("not written: {0}", w.message)])));
  }
  for (const [list, title] of [[result.refused, "Refused"], [result.skipped, "Not written"], [result.kept, "Left as the device holds it"]]) {
    if (list && list.length) {
      parts.push(element("h3", { text: t(title) }), table(["Parameter", "Why"], list.map((s) => [s.label, s.reason])));
    }
  }
  return parts;
}

async function download() {
  try {
    const plan = await runJob("/api/file/download", { dry_run: true }, t("Download"));
    if (!plan.writes.length) return report(t("Download"), downloadReport(plan));
    report(t("Download to the device"), downloadReport(plan), { label: t("Write {0}", plan.writes.length), action: async () => {
      $("report-confirm").hidden = true;
      try {
        const done = await runJob("/api/file/download", { dry_run: false }, t("Download"));
        report(t("Downloaded"), downloadReport(done));
      } catch (error) {
        report(t("Download refused"), error.detail ? downloadReport(error.detail) : [element("p", { text: error.message })]);
      }
    } });
  } catch (error) {
    if (error.detail) report(t("Download refused"), [element("p", { text: error.message }), ...downloadReport(error.detail)]);
    else say(error.message, true);
  }
}

async function saveFile() {
  try {
    const file = await api("/api/file");
    saveAs(fileName(file), JSON.stringify(file, null, 2) + "\n", "application/json");
  } catch (error) {
    say(error.message, true);
  }
}

async function closeFile() {
  await api("/api/file/close", {});
  say(t("file closed"));
  await goOffline(false);
}

// ---- trend ----

const trend = { plot: null, timer: null, paused: false, rows: [], series: [] };

function stopTrend() {
  clearTimeout(trend.timer);
  trend.timer = null;
  $("page").hidden = false;
}

// A sample not read is a gap in the lines, never a line drawn across it; so is
// a time nothing was sampled (paused, another page on show).
function addSample(timeMs, values) {
  const last = trend.rows.at(-1);
  const every = Math.min(60, Math.max(0.2, Number($("trend-rate").value) || 1));
  if (last && timeMs / 1000 - last[0] > 3 * every + 1) trend.rows.push([last[0] + every, ...values.map(() => null)]);
  trend.rows.push([timeMs / 1000, ...values]);
  if (trend.rows.length > 3600) trend.rows.shift();
  const columns = trend.rows[0].map((_, c) => trend.rows.map((row) => row[c]));
  trend.plot.setData(columns);
}

async function sample() {
  if (trend.paused) return;
  try {
    const s = await api("/api/trend");
    if (state.status) showLink(Object.assign(state.status, { online: !!s.link_state.answering, link_state: s.link_state }));
    if (!trend.plot) {
      trend.series = s.values.map((v) => ({ name: v.name, label: v.unit ? `${v.label} [${v.unit}]` : v.label }));
      trend.plot = new uPlot({
        width: Math.max(400, $("trend").clientWidth - 20), height: 360,
        series: [{}, ...trend.series.map((series, i) => ({
          label: series.label, stroke: ["#1c5d99", "#c0392b", "#2e7d32", "#8e44ad", "#d35400", "#16a085"][i % 6],
          scale: i === 0 ? "main" : `s${i}`,
        }))],
        axes: [{}, ...trend.series.map((series, i) => ({ scale: i === 0 ? "main" : `s${i}`, side: i % 2 ? 1 : 3,
                                                        show: i < 2, label: series.label }))],
      }, [[], ...trend.series.map(() => [])], $("trend-plot"));
    }
    addSample(s.time_ms, s.values.map((v) => (typeof valueOf(v) === "number" ? valueOf(v) : null)));
    $("trend-now").textContent = s.values.map((v) => `${v.label}: ${v.shown ?? "—"} ${v.unit || ""}`).join(" · ");
  } catch (error) {
    if (trend.plot) addSample(Date.now(), trend.series.map(() => null));
    say(error.message, true);
  }
}

function schedule() {
  const seconds = Math.min(60, Math.max(0.2, Number($("trend-rate").value) || 1));
  trend.timer = setTimeout(async () => {
    await sample();
    if (trend.timer !== null) schedule();
  }, seconds * 1000);
}

async function showTrend() {
  leavePage();
  state.menu = null;
  $("page").hidden = true;
  $("send-bar").hidden = true;
  $("trend").hidden = false;
  markCurrent("#trend");
  clearTimeout(trend.timer);
  trend.timer = 0;
  await sample();
  schedule();
}

function exportCsv() {
  const head = ["time", ...trend.series.map((s) => s.label)];
  const quote = (text) => (/[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);
  const lines = [head.map(quote).join(",")];
  for (const row of trend.rows) {
    lines.push([new Date(row[0] * 1000).toISOString(), ...row.slice(1).map((v) => (v === null ? "" : String(v)))].join(","));
  }
  saveAs("trend.csv", lines.join("\n") + "\n", "text/csv");
}

// ---- wiring ----

async function start() {
  $("language").addEventListener("change", async (event) => {
    sessionStorage.setItem(languageKey, event.target.value);
    try {
      await loadStatus();
      await loadNavigation();
      if (state.menu) await showMenu(state.menu);
      else if (!$("trend").hidden) markCurrent("#trend");
      else await showProcedures();
    } catch (error) {
      say(error.message, true);
    }
  });
  $("send").addEventListener("click", () => send());
  $("revert").addEventListener("click", () => { state.edits.clear(); showMenu(state.menu); });
  $("upload").addEventListener("click", () => go(null, uploadFile));
  $("open").addEventListener("change", (event) => go(null, () => openFile(event.target)));
  $("save-file").addEventListener("click", saveFile);
  $("compare").addEventListener("click", compare);
  $("download").addEventListener("click", download);
  $("close-file").addEventListener("click", () => go(null, closeFile));
  $("mode").addEventListener("click", () => go(null, () => goOffline(!state.offline)));
  $("method-abort").addEventListener("click", abortMethod);
  $("method-question").addEventListener("submit", (event) => {
    // The form only carries the answer: it never closes the dialogue.
    event.preventDefault();
    if (dialogue.submit) dialogue.submit();
  });
  $("method-save").addEventListener("click", async () => {
    const response = await fetch("/api/method/transcript", { headers: { "X-DDHost-Token": token } });
    saveAs(`${dialogue.name || "method"}.txt`, await response.text(), "text/plain");
  });
  $("method-close").addEventListener("click", closeDialogue);
  // Escape aborts a method that runs and closes the dialogue of one that ended.
  $("method-dialog").addEventListener("cancel", (event) => {
    event.preventDefault();
    if (dialogue.running) abortMethod();
    else closeDialogue();
  });
  // A browser may close it on a second Escape all the same: a running method stays on show.
  $("method-dialog").addEventListener("close", () => {
    if (dialogue.running) $("method-dialog").showModal();
  });
  $("report-close").addEventListener("click", async () => {
    $("report-dialog").close();
    if (state.menu) await showMenu(state.menu);
  });
  $("trend-pause").addEventListener("click", () => {
    trend.paused = !trend.paused;
    $("trend-pause").textContent = trend.paused ? t("Resume") : t("Pause");
  });
  $("trend-csv").addEventListener("click", exportCsv);
  try {
    let s;
    try {
      s = await loadStatus();
    } catch (error) {
      // A language this tab chose that the texts no longer carry.
      if (error.status !== 422 || sessionStorage.getItem(languageKey) === null) throw error;
      sessionStorage.removeItem(languageKey);
      s = await loadStatus();
    }
    state.offline = Boolean(s.file);
    await loadStatus();
    const tree = await loadNavigation();
    await showMenu(tree.name);
    const running = await api("/api/method");
    if (running.running) showDialogue(running.method, running.label || running.method);
    watchStatus();
  } catch (error) {
    say(error.status === 401 ? t("This page needs the address ddhost serve printed (with its token).") : error.message, true);
  }
}

start();
