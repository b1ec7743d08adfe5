-- Run by nvim_lsp_test.py inside `nvim --headless`: opens the animal file given in $ZOOLINT_TEST_FILE
-- with editors/neovim/zoolint.lua, waits for the server's diagnostics, asks for a hover and the document
-- symbols, and writes what Neovim received to $ZOOLINT_TEST_OUTPUT as JSON.
local root = os.getenv("ZOOLINT_TEST_ROOT")
package.path = root .. "/editors/neovim/?.lua;" .. package.path
require("zoolint").setup({ cmd = { os.getenv("ZOOLINT_TEST_SERVER"), "--lsp" } })

local output = {}
local function finish()
  local file = assert(io.open(os.getenv("ZOOLINT_TEST_OUTPUT"), "w"))
  file:write(vim.fn.json_encode(output))
  file:close()
  vim.cmd("qall!")
end

local ok, problem = pcall(function()
  vim.cmd("edit " .. vim.fn.fnameescape(os.getenv("ZOOLINT_TEST_FILE")))
  local buffer = vim.api.nvim_get_current_buf()
  output.filetype = vim.bo[buffer].filetype
  output.received = vim.wait(15000, function() return #vim.diagnostic.get(buffer) > 0 end, 50)
  output.diagnostics = {}
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do
    table.insert(output.diagnostics, {
      line = diagnostic.lnum, column = diagnostic.col, severity = diagnostic.severity,
      message = diagnostic.message, code = diagnostic.user_data and diagnostic.user_data.lsp
        and diagnostic.user_data.lsp.code or vim.NIL, source = diagnostic.source or vim.NIL,
      related = diagnostic.user_data and diagnostic.user_data.lsp
        and diagnostic.user_data.lsp.relatedInformation or vim.NIL,
    })
  end
  -- The line "v = 8100" of [cSuitableObjects]: a hover on its object id.
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  for number, text in ipairs(lines) do
    if text == "v = 8100" then
      local answers = vim.lsp.buf_request_sync(buffer, "textDocument/hover", {
        textDocument = { uri = vim.uri_from_bufnr(buffer) },
        position = { line = number - 1, character = 5 },
      }, 10000)
      for _, answer in pairs(answers or {}) do
        if answer.result then output.hover = answer.result.contents.value end
      end
      break
    end
  end
  -- zoocheck's report of the file, where the server offers the command.
  local clients = (vim.lsp.get_clients or vim.lsp.get_active_clients)({ bufnr = buffer })
  local provider = clients[1] and clients[1].server_capabilities.executeCommandProvider
  output.report_offered = provider ~= nil and vim.tbl_contains(provider.commands or {}, "zoolint.showReport")
  if output.report_offered then
    for _, compact in ipairs({ false, true }) do
      local arguments = { vim.uri_from_bufnr(buffer) }
      if compact then table.insert(arguments, { compact = true }) end
      local answers = vim.lsp.buf_request_sync(buffer, "workspace/executeCommand",
        { command = "zoolint.showReport", arguments = arguments }, 10000)
      for _, answer in pairs(answers or {}) do
        if answer.result then output[compact and "compact_report" or "report"] = answer.result.report end
      end
    end
  end
  local symbols = vim.lsp.buf_request_sync(buffer, "textDocument/documentSymbol",
    { textDocument = { uri = vim.uri_from_bufnr(buffer) } }, 10000)
  output.symbols = {}
  for _, answer in pairs(symbols or {}) do
    for _, symbol in ipairs(answer.result or {}) do table.insert(output.symbols, symbol.name) end
  end
end)
if not ok then output.error = tostring(problem) end
finish()
